#pragma once

#include "game/fsm/state_machine.h"
#include "runtime/inject.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::FSM {

/// No stage of the story can be played yet, so whoever enters goes on to the main screen, curtain and all.
class StoryState final : public IGameState<StoryPayload>, public Core::FSM::IStoryState {
public:
    Task<> Enter(StoryPayload payload) override {
        co_await NextFrame();
        GoGame(_stateMachine, {.PreviewState = StateName::StoryStateCinematic, .CurtainScope = payload.CurtainScope});
    }
    Task<> Exit() override { return {}; }

private:
    Inject<IStateMachine> _stateMachine;
};

}
