#pragma once

#include "core/views/controller_model.h"
#include "core/views/view_factory.h"

namespace Pelagrin::Core::ViewSystem {

/// Makes a view: by a global factory, else by a local one, else from the configuration.
/// Factories are looked up afresh each time, so nothing here outlives the local container.
class ViewProviderService final : public Object {
public:
    Task<Handle<IAbstractView>> CreateView(TypeId type);

private:
    Inject<Container> _diContainer;
    Inject<GlobalViewFactory> _globalViewFactory;
    Inject<ILocalContainerProvider> _localContainerProvider;
};

/// Makes and registers a view's controller: by a factory, else of the registered class.
class ViewControllerProviderService final : public Object {
public:
    /// Empty when the interface has neither.
    Ref<ControllerData> CreateController(TypeId type, const Handle<IAbstractView>& view, const Ref<Object>& input);

private:
    Ref<Container> ContainerFor(ViewType kind) const;

    Inject<Container> _diContainer;
    Inject<ControllerModel> _controllerModel;
    Inject<ILocalContainerProvider> _localContainerProvider;
};

}
