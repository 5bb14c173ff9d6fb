#pragma once

#include "core/views/view.h"
#include "runtime/type_name.h"

namespace Pelagrin::Core::ViewSystem {

/// A controller, from its registration to its disposal.
class ControllerData final : public Object {
public:
    ControllerData(TypeId viewConcreteType, ViewSystem::ViewType viewType, Ref<IViewController> controller)
        : ViewConcreteType(viewConcreteType), ViewType(viewType), ViewController(std::move(controller)) {}

    const TypeId ViewConcreteType;
    const ViewSystem::ViewType ViewType;
    const Ref<IViewController> ViewController;

    /// A popup can be closed by its own flow and from outside at once; only the first stops and disposes it.
    bool IsClosing = false;
    CompletionSource<> Closed;
};

/// The live controllers, one for each view interface. Registering another leaves the old one running.
class ControllerModel final : public Object {
public:
    Event<Ref<ControllerData>> OnControllerAdded;
    Event<Ref<ControllerData>> OnControllerRemoved;

    void AddController(Ref<ControllerData> data);
    /// Empty when there is none.
    Ref<ControllerData> Find(TypeId viewType) const;
    std::vector<Ref<ControllerData>> GetAllControllers() const { return _viewControllers; }

    template <class TView>
    Ref<IViewController> GetController() const {
        Ref<ControllerData> data = Find(TypeId::Of<TView>());
        return data ? data->ViewController : nullptr;
    }
    template <class TController, class TView>
    Ref<TController> GetController() const {
        return GetController<TView>().template As<TController>();
    }

    /// Each answers whether anything was removed.
    template <class TView>
    bool RemoveController() {
        return RemoveController(GetController<TView>());
    }
    bool RemoveController(Borrowed<IViewController> controller);
    bool RemoveControllers(ViewType viewType);
    /// Without events.
    void RemoveAllControllers() { _viewControllers.clear(); }

private:
    std::vector<Ref<ControllerData>> _viewControllers;
};

}
