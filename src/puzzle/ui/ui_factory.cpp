/*
 * Finds out what a view interface is made from, and makes it. UIConfig merges the groups of the
 * loaded assets and looks an interface up by name; MahjongUIFactory takes the result, tries the
 * cache of scene views, and only then instantiates the template.
 */
#include "puzzle/ui/ui_factory.h"

#include "engine/assets/assets.h"
#include "runtime/container.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(UIConfig);
REGISTER_TYPE(MahjongUICache);

namespace {

Handle<IUIView> FirstThatImplements(const std::vector<Handle<IUIView>>& views, TypeId type) {
    for (const Handle<IUIView>& handle : views) {
        // An empty handle is skipped. For the others typeid gives the object's real class, and the
        // interface is sought among that class and its bases.
        const IUIView* view = handle.Get();
        if (view && Contains(SelfAndBases(typeid(*view)), type))
            return handle;
    }
    return nullptr;
}

}

Ref<UIConfig> UIConfig::LoadAll() {
    const Ref<UIConfig> all = Make<UIConfig>();
    for (const Ref<UIConfig>& config : Assets::LoadAll<UIConfig>())
        std::ranges::copy(config->_groups, std::back_inserter(all->_groups));
    return all;
}

std::optional<ViewData> UIConfig::Get(TypeId view) const {
    // The first match wins, so of two entries for one interface the one loaded earlier counts.
    for (const Group& group : _groups) {
        for (const Pair& pair : group.Pairs) {
            if (view.IsNamed(pair.Type))
                return ViewData{view, pair.Template, group.RootType};
        }
    }
    return std::nullopt;
}

Handle<IUIView> MahjongUICache::Get(TypeId view) const {
    return FirstThatImplements(_views, view);
}

Handle<IUIView> MahjongUIFactory::Create(const ViewData& data) {
    if (const Handle<IUIView> cached = _cache->Get(data.Type))
        return cached;
    const Handle<Node> node = data.Template.InstantiateInactive(nullptr, _container);
    if (const Handle<IUIView> view = FirstThatImplements(node->GetComponents<IUIView>(), data.Type))
        return view;
    // Nothing else refers to the new node, so it would stay behind in the scene after the throw.
    node->Destroy();
    throw std::runtime_error(Format("The template \"{0}\" has no {1}.", data.Template.Path(), data.Type));
}

}
