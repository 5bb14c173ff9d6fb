#pragma once

#include "core/views/view.h"
#include "runtime/type_name.h"

namespace Pelagrin::Core::ViewSystem {

/// Opens, closes and asks after views by their interface, which need only be declared.
class IViewService : public virtual Object {
public:
    /// For a popup or a panel this ends once it has closed, with its answer in the input. For the other kinds it
    /// ends once the controller has started.
    template <class T>
    Task<> Show() {
        return Show(TypeId::Of<T>(), nullptr);
    }
    template <class T, class TInput>
    Task<> Show(Ref<TInput> input) {
        return Show(TypeId::Of<T>(), input);
    }
    /// Also ends the show of a popup that is waiting for the player.
    template <class T>
    Task<> HideView() {
        return HideView(TypeId::Of<T>());
    }

    template <class T>
    bool IsShown() const {
        return StateOf(TypeId::Of<T>()) == ViewState::Shown;
    }
    template <class T>
    bool IsCreated() const {
        return StateOf(TypeId::Of<T>()) == ViewState::Created;
    }
    template <class T>
    bool IsHidden() const {
        return StateOf(TypeId::Of<T>()) == ViewState::Hidden;
    }
    template <class T>
    bool IsDestroyed() const {
        return StateOf(TypeId::Of<T>()) == ViewState::Destroyed;
    }
    template <class T>
    bool IsCreatedOrShown() const {
        return IsCreated<T>() || IsShown<T>();
    }

    virtual Task<> Show(TypeId type, Ref<Object> input) = 0;
    virtual Task<> HideView(TypeId type) = 0;
    /// `Destroyed` when no view of the interface is registered.
    virtual ViewState StateOf(TypeId type) const = 0;

    /// For starting over: the shows of open popups end as cancelled, so their openers do not go on.
    virtual Task<> HideAllViews() = 0;
    virtual Task<> HideAllViews(ViewType viewType) = 0;
    virtual Task<> HideAllViews(std::vector<ViewType> viewTypes) = 0;
};

}
