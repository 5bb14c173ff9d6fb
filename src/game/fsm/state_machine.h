#pragma once

#include <deque>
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

/// Moves the game between its top-level states, one change at a time. A change leaves the current state (ending its
/// entry, then waiting for its `Exit`) and starts the next one's entry; a request made meanwhile, also from inside that
/// entry, waits its turn. Of the requests that wait, the newest wins, as the player's last choice: it takes the place
/// of those before it, which end as cancelled and give back what they hold (a closed curtain opens). A restart is never
/// taken the place of, and while it waits it takes the place of every newer request but another restart, since the
/// game it starts chooses its own first state: a save that it loads or clears is never lost.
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
    struct Waiting {
        IStateMachine::Request Request;
        CompletionSource<> Made;
    };

    Task<> ChangeState(Request request) override;
    Task<> ChangeStateWithoutPayload(TypeId target);
    bool IsARestartWaiting() const;
    /// The newer request wins over those that wait, but for a restart.
    void TakePlaceOfWaiting();
    static void GiveUp(const Waiting& request);
    Task<> RunQueue();
    Task<> Change(Request request);
    void Enter(const Request& request);
    Ref<IStateBase> FindState(TypeId type) const;
    bool IsCurrentState(TypeId type) const;

    std::map<TypeId, Ref<IStateBase>> _stateRegistry;
    Ref<IStateBase> _currentState;
    Ref<IStateBase> _previousState;
    std::deque<Waiting> _waiting;
    bool _isChanging = false;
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
