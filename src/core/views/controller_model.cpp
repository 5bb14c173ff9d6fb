/*
 * Keeps the list of live controllers and raises its events after the list has changed, so that
 * handlers see the new state. Removing by kind of view goes through the removal of single
 * controllers, which raises an event for each.
 */
#include "core/views/controller_model.h"

namespace Pelagrin::Core::ViewSystem {

void ControllerModel::AddController(Ref<ControllerData> data) {
    // The replaced entry goes without a removal event. When there is none, Find gives null, which
    // matches nothing in the list.
    std::erase(_viewControllers, Find(data->ViewConcreteType));
    _viewControllers.push_back(data);
    OnControllerAdded.Invoke(data);
}

Ref<ControllerData> ControllerModel::Find(TypeId viewType) const {
    auto found =
        std::ranges::find_if(_viewControllers, [&](const auto& data) { return data->ViewConcreteType == viewType; });
    return found == _viewControllers.end() ? nullptr : *found;
}

bool ControllerModel::RemoveController(Borrowed<IViewController> controller) {
    auto found = std::ranges::find_if(_viewControllers,
                                      [&](const auto& data) { return data->ViewController.Get() == controller.Get(); });
    if (found == _viewControllers.end())
        return false;
    // Keeps the data alive past the erase, for the event's handlers.
    Ref<ControllerData> removed = *found;
    _viewControllers.erase(found);
    OnControllerRemoved.Invoke(removed);
    return true;
}

bool ControllerModel::RemoveControllers(ViewType viewType) {
    bool removedAny = false;
    // This walks a copy of the list, so removing entries inside the loop does not upset the
    // iteration.
    for (const Ref<ControllerData>& data : GetAllControllers()) {
        if (data->ViewType == viewType)
            removedAny |= RemoveController(data->ViewController);
    }
    return removedAny;
}

}
