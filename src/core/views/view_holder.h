#pragma once

#include "core/views/view.h"
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"

namespace Pelagrin::Core::ViewSystem {

class ViewConfig;

class ViewRoot final : public Component {
public:
    /// The parent of the layers and the curtains.
    Handle<Node> Root;
    Handle<Pelagrin::Canvas> Canvas;

    FIELDS(Root, Canvas);
};

/// The layers of the interface, from the bottom: gameplay, loader, popups, overlay. They outlive scene loads.
class IViewHolder : public virtual Object {
public:
    virtual Handle<ViewSystem::ViewRoot> ViewRoot() const = 0;
    virtual Handle<Node> GetHolder(ViewHolderType type) const = 0;
    /// Destroys the layers, with whatever is in them, and makes new ones.
    virtual void Reset() = 0;

    Handle<Node> Gameplay() const { return GetHolder(ViewHolderType::Gameplay); }
    Handle<Node> Popups() const { return GetHolder(ViewHolderType::Popups); }
    Handle<Node> Loader() const { return GetHolder(ViewHolderType::Loader); }
    Handle<Node> Overlay() const { return GetHolder(ViewHolderType::Overlay); }
};

class ViewHolder final : public IViewHolder {
public:
    Handle<ViewSystem::ViewRoot> ViewRoot() const override { return _viewRoot; }
    Handle<Node> GetHolder(ViewHolderType type) const override;
    void Reset() override;

private:
    void CreateRoot();
    void CreateLayer(ViewHolderType type, const Template& layer);

    Inject<Container> _diContainer;
    Inject<ViewConfig> _viewConfig;
    Handle<ViewSystem::ViewRoot> _viewRoot;
    std::map<ViewHolderType, Handle<Node>> _layers;
};

}
