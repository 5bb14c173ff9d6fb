/*
 * Builds the view root with its four layers and finds a layer's node by type. Reset has to run
 * before GetHolder can give a node, and each further Reset replaces the whole tree, so nodes taken
 * earlier must be fetched again.
 */
#include "core/views/view_holder.h"

#include "core/logging/log.h"
#include "core/views/view_config.h"
#include "runtime/container.h"

namespace Pelagrin::Core::ViewSystem {

REGISTER_TYPE(ViewRoot);

Handle<Node> ViewHolder::GetHolder(ViewHolderType type) const {
    if (auto layer = _layers.find(type); layer != _layers.end())
        return layer->second;
    // Type Root has no entry in the map and is answered here. Before the first Reset the result is
    // null.
    return _viewRoot ? _viewRoot->Root : nullptr;
}

void ViewHolder::Reset() {
    if (_viewRoot)
        _viewRoot->GetNode().DestroyNow();
    // The root comes first because each layer is instantiated under its Root node.
    CreateRoot();
    CreateLayer(ViewHolderType::Gameplay, _viewConfig->GameplayTemplate);
    CreateLayer(ViewHolderType::Loader, _viewConfig->LoaderTemplate);
    CreateLayer(ViewHolderType::Popups, _viewConfig->PopupsTemplate);
    CreateLayer(ViewHolderType::Overlay, _viewConfig->OverlayTemplate);
}

void ViewHolder::CreateRoot() {
    Handle<Node> root = _viewConfig->ViewRootTemplate.Instantiate(nullptr, _diContainer);
    _viewRoot = root->GetComponent<ViewSystem::ViewRoot>();
    if (!_viewRoot) {
        Log::ViewSystem::Error("Not found view root component");
        root->DestroyNow();
        return;
    }
    root->SurviveSceneLoads();
    root->SetAsFirstSibling();
}

void ViewHolder::CreateLayer(ViewHolderType type, const Template& layer) {
    // Assignment overwrites the handle that an earlier Reset left for this layer.
    _layers[type] = layer.Instantiate(_viewRoot->Root, _diContainer);
}

}
