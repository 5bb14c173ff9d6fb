#pragma once

#include <map>

#include "core/fsm/states.h"
#include "game/fsm/payloads.h"

namespace Pelagrin::Game::FSM {

using Core::FSM::IGameState;
using Core::FSM::IStateBase;
using Core::FSM::IStateMachine;

class GameState;
class InitializationState;
class LoaderState;
class MahjongState;
class StoryState;

/// Moves the game between its top-level states. Changes are not queued: each runs on its own.
class StateMachine final : public IStateMachine {
public:
    /// A state replaces an earlier one of its class.
    void Register(const std::vector<Ref<IStateBase>>& states);

    Ref<IStateBase> CurrentState() const override { return _currentState; }
    Ref<IStateBase> PreviousState() const override { return _previousState; }
    bool IsCurrentStateStory() const override;
    bool IsCurrentStateGame() const override;

    using IStateMachine::EnterState;
    /// For a state without a payload. It leaves `PreviousState` as it is.
    template <std::derived_from<IGameState<>> TState>
    Task<> EnterState() {
        return ChangeStateWithoutPayload(TypeId::Of<TState>());
    }

private:
    Task<> ChangeState(TypeId target, Entry enter) override;
    Task<> ChangeStateWithoutPayload(TypeId target);
    Task<> ExitCurrentState();
    void Enter(TypeId target, const Entry& enter);
    Ref<IStateBase> FindState(TypeId type) const;
    bool IsCurrentState(TypeId type) const;

    std::map<TypeId, Ref<IStateBase>> _stateRegistry;
    Ref<IStateBase> _currentState;
    Ref<IStateBase> _previousState;
};

/// Each starts a change and returns at once: `GoGame(_stateMachine, {StateName::MahjongState});`.
inline namespace StateMachineExtensions {

void GoInitialization(Borrowed<IStateMachine> stateMachine, InitializationPayload payload);
void GoLoader(Borrowed<IStateMachine> stateMachine, LoaderPayload payload);
void GoGame(Borrowed<IStateMachine> stateMachine, GamePayload payload);
void GoMahjong(Borrowed<IStateMachine> stateMachine, MahjongPayload payload);
void GoStory(Borrowed<IStateMachine> stateMachine, StoryPayload payload);

}

}
