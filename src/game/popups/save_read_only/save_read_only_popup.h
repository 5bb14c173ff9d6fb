#pragma once

#include "core/fsm/states.h"
#include "core/views/view_service.h"
#include "runtime/container.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Popups {

class SaveReadOnlyPopupViewInput final : public Object {};

/// Says that the save can be read but not written, so that what is played now is not kept.
class ISaveReadOnlyPopupView : public IView<SaveReadOnlyPopupViewInput> {
public:
    Event<> OnCloseClick;
};

/// Shows the popup once a session, when the player can first see it: a main screen or a puzzle, with no curtain.
class SaveReadOnlyRule final : public IInitializable {
public:
    void Initialize() override;

private:
    Task<> Tell();

    Inject<Core::FSM::IStateMachine> _states;
    Inject<IViewService> _views;
};

}
