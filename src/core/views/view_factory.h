#pragma once

#include "core/views/view.h"
#include "engine/scene/node.h"
#include "engine/scene/template.h"
#include "runtime/container.h"

namespace Pelagrin::Core::ViewSystem {

class ILocalContainerProvider;
class IViewHolder;
class ViewConfig;
class ViewModel;

/// The view of that interface on or under a copy of its template, or none.
Handle<IAbstractView> FindView(Node& copy, TypeId type);

/// Makes the views of one interface in place of `GlobalViewFactory`. Bind it in the feature's installer; it is given
/// the container that it is bound in.
class IOverridenViewFactory : public virtual Object {
public:
    virtual TypeId ViewType() const = 0;
    /// May answer nothing; the show then ends at once.
    virtual Task<Handle<IAbstractView>> CreateView(Ref<Container> container) = 0;
};

/// The untyped part of `ViewFactory`.
class PlacingViewFactory : public IOverridenViewFactory {
public:
    Task<Handle<IAbstractView>> CreateView(Ref<Container> container) override;

protected:
    /// Where the view goes; without a parent none is made. As it stands, the configured layer.
    virtual Handle<Node> Parent();
    /// What the view is made from. As it stands, the configured template.
    virtual Template Source();

    Inject<ViewConfig> _viewConfig;
    Inject<ViewModel> _viewModel;
    Inject<IViewHolder> _viewHolder;
};

/// For a view that lives inside another one: it comes from its configured template, and only `Parent` is overridden.
template <class TView>
class ViewFactory : public PlacingViewFactory {
public:
    TypeId ViewType() const final { return TypeId::Of<TView>(); }
};

/// Makes a view from its configured template, in its configured layer.
class GlobalViewFactory final : public Object {
public:
    Handle<IAbstractView> CreateView(TypeId type);

private:
    Inject<ViewConfig> _viewConfig;
    Inject<IViewHolder> _viewHolder;
    Inject<Container> _diContainer;
    Inject<ILocalContainerProvider> _localContainerProvider;
};

/// Makes the controllers of one view interface in place of the registered class.
class IControllerFactoryBase : public virtual Object {
public:
    virtual TypeId ViewType() const = 0;
};

class IControllerFactoryNoInputBase : public virtual IControllerFactoryBase {
public:
    virtual Ref<IViewController> CreateConcreteController(Handle<IAbstractView> view) = 0;
};

class IControllerFactoryWithInputBase : public virtual IControllerFactoryBase {
public:
    virtual Ref<IViewController> CreateConcreteController(Handle<IAbstractView> view, Ref<Object> input) = 0;
};

}
