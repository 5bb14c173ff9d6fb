/*
 * Decides who makes a view and who makes its controller. For a view, bound factories are asked
 * before the configured template is used. For a controller, a bound factory is asked before the
 * registered class, and the result is put into the controller model. Both services ask for the
 * local container on each call, so a replaced one takes effect at the next show.
 */
#include "core/views/view_providers.h"

#include "core/views/local_container_provider.h"
#include "core/views/view_registration.h"

namespace Pelagrin::Core::ViewSystem {

namespace {

// One match is returned and none gives null, but two throw, since nothing would say which to
// prefer.
template <class TFactory>
Ref<TFactory> FindFactory(Container& container, TypeId type) {
    std::vector<Ref<TFactory>> factories = container.ResolveAll<TFactory>();
    std::erase_if(factories, [type](const Ref<TFactory>& factory) { return factory->ViewType() != type; });
    if (factories.size() > 1)
        throw std::logic_error("Several factories are bound for " + type.Name() + ".");
    return factories.empty() ? nullptr : factories.front();
}

Ref<IViewController> CreateByFactory(Container& container, TypeId type, const Handle<IAbstractView>& view,
                                     const Ref<Object>& input) {
    // The input alone picks the sort of factory. A factory that takes input is not asked when the
    // input is empty, even if it is bound for this interface.
    if (input) {
        auto factory = FindFactory<IControllerFactoryWithInputBase>(container, type);
        return factory ? factory->CreateConcreteController(view, input) : nullptr;
    }
    auto factory = FindFactory<IControllerFactoryNoInputBase>(container, type);
    return factory ? factory->CreateConcreteController(view) : nullptr;
}

}

Task<Handle<IAbstractView>> ViewProviderService::CreateView(TypeId type) {
    // Each container is searched by itself, so a factory in both is no conflict: the global one
    // wins. The local container may be empty and is then skipped.
    for (const Ref<Container>& container :
         {Ref<Container>(_diContainer), _localContainerProvider->GetLocalContainer()}) {
        if (auto factory = container ? FindFactory<IOverridenViewFactory>(*container, type) : nullptr)
            return factory->CreateView(container);
    }
    return FromResult(_globalViewFactory->CreateView(type));
}

Ref<ControllerData> ViewControllerProviderService::CreateController(TypeId type, const Handle<IAbstractView>& view,
                                                                    const Ref<Object>& input) {
    const ViewTypeAttribute* attribute = ViewTypeAttribute::Of(type);
    // An unregistered interface counts as None and can still get its controller from a factory.
    ViewType kind = attribute ? attribute->ViewType : ViewType::None;
    Ref<Container> container = ContainerFor(kind);

    Ref<IViewController> controller = CreateByFactory(*container, type, view, input);
    if (!controller && attribute && attribute->MakeController)
        controller = attribute->MakeController(*container, view, input);
    // Nothing has been registered at this point, so the caller has no controller entry to undo.
    if (!controller)
        return nullptr;

    // The data carries the interface, by which the handlers later find this controller to hide it.
    auto data = Make<ControllerData>(type, kind, controller);
    _controllerModel->AddController(data);
    return data;
}

Ref<Container> ViewControllerProviderService::ContainerFor(ViewType kind) const {
    // The loader stays up while the local container is replaced.
    Ref<Container> local = kind == ViewType::Loader ? nullptr : _localContainerProvider->GetLocalContainer();
    return local ? local : Ref<Container>(_diContainer);
}

}
