/*
 * Runs requests for a state change one after another from a queue. `ChangeState` queues a request
 * and starts `RunQueue` unless it is already running; the loop then leaves the old state and
 * enters the new one through `Change`. The task handed to the requester is done once the new
 * state's entry has been started, not when that entry has finished.
 */
#include "game/fsm/state_machine.h"

#include "game/components/curtains/curtain.h"

namespace Pelagrin::Game::FSM {

namespace {

// `typeid` on a reference gives the object's concrete class, so a lookup by a base class or an
// interface finds nothing.
TypeId ClassOf(const IStateBase& state) {
    return TypeId::Of(typeid(state));
}

}

void StateMachine::Register(const std::vector<Ref<IStateBase>>& states) {
    for (const Ref<IStateBase>& state : states)
        _stateRegistry[ClassOf(*state)] = state;
}

bool StateMachine::IsCurrentStateStory() const {
    return IsCurrentState(TypeId::Of<StoryState>());
}

bool StateMachine::IsCurrentStateGame() const {
    return IsCurrentState(TypeId::Of<GameState>());
}

Task<> StateMachine::ChangeState(Request request) {
    CompletionSource<> made;
    if (IsARestartWaiting() && !request.StartsOver) {
        GiveUp({std::move(request), made});
    } else {
        // Earlier restarts stay queued ahead: with restart A waiting, a new restart B leaves A, B,
        // and both run.
        TakePlaceOfWaiting();
        _waiting.push_back({std::move(request), made});
    }
    if (!_isChanging)
        RunQueue();
    return made.GetTask();
}

Task<> StateMachine::ChangeStateWithoutPayload(TypeId target) {
    return ChangeState({.Target = target,
                        .Enter = [](IStateBase& state) { dynamic_cast<IGameState<>&>(state).Enter(); },
                        .KeepsPreviousState = true});
}

bool StateMachine::IsARestartWaiting() const {
    return std::ranges::any_of(_waiting, [](const Waiting& waiting) { return waiting.Request.StartsOver; });
}

void StateMachine::TakePlaceOfWaiting() {
    // The queue is emptied first, so that restarts can be pushed back in their order while the
    // loop walks the old contents.
    std::deque<Waiting> waiting = std::exchange(_waiting, {});
    for (Waiting& earlier : waiting) {
        if (earlier.Request.StartsOver) {
            _waiting.push_back(std::move(earlier));
            continue;
        }
        GiveUp(earlier);
    }
}

void StateMachine::GiveUp(const Waiting& request) {
    if (request.Request.GiveBack)
        RunGuarded(request.Request.GiveBack);
    request.Made.TryCancel();
}

Task<> StateMachine::RunQueue() {
    _isChanging = true;
    // Without this reset on the way out, `ChangeState` would queue later requests and never run
    // them.
    const Finally idle([this] { _isChanging = false; });
    while (!_waiting.empty()) {
        // Once off the queue, a request can no longer be displaced: if ordinary requests B and
        // then C arrive during A's change, A runs to its end, B is cancelled and C comes next.
        Waiting next = std::move(_waiting.front());
        _waiting.pop_front();
        try {
            co_await Change(next.Request);
            next.Made.TrySet();
        } catch (const OperationCancelled&) {
            // The leaving state's container went while it exited.
            next.Made.TryCancel();
        } catch (...) {
            // A failed change, such as one to an unregistered state, ends only its own task; the
            // loop goes on.
            next.Made.TryFail(std::current_exception());
        }
    }
}

Task<> StateMachine::Change(Request request) {
    if (const Ref<IStateBase> leaving = _currentState) {
        // What still waits in the entry stops before the state tidies up, so that none of it runs on into the next.
        EndEntry(*leaving);
        co_await leaving->Exit();
    }
    if (!request.KeepsPreviousState)
        _previousState = _currentState;
    Enter(request);
}

void StateMachine::Enter(const Request& request) {
    const Ref<IStateBase> state = FindState(request.Target);
    // Set before the entry starts, so that code run by the entry already finds its own state
    // current.
    _currentState = state;
    OpenEntry(*state);
    RunGuarded([&] { request.Enter(*state); });
    OnChangeState.Invoke(state);
}

Ref<IStateBase> StateMachine::FindState(TypeId type) const {
    const auto entry = _stateRegistry.find(type);
    if (entry == _stateRegistry.end())
        throw std::runtime_error("State " + type.Name() + " not found.");
    return entry->second;
}

bool StateMachine::IsCurrentState(TypeId type) const {
    return _currentState && ClassOf(*_currentState) == type;
}

namespace {

void OpenCurtain(const Ref<Components::CurtainScope>& curtain) {
    if (curtain)
        curtain->Dispose();
}

}

void GiveBack(GamePayload& payload) {
    OpenCurtain(payload.CurtainScope);
}

void GiveBack(StoryPayload& payload) {
    OpenCurtain(payload.CurtainScope);
}

inline namespace StateMachineExtensions {

// The task from `EnterState` is dropped here and in the functions below, so their callers are not
// told when a change is cancelled or fails.
void GoInitialization(Borrowed<IStateMachine> stateMachine, InitializationPayload payload) {
    stateMachine->EnterState<InitializationState>(std::move(payload));
}

void GoLoader(Borrowed<IStateMachine> stateMachine, LoaderPayload payload) {
    stateMachine->EnterState<LoaderState>(std::move(payload));
}

void GoGame(Borrowed<IStateMachine> stateMachine, GamePayload payload) {
    stateMachine->EnterState<GameState>(std::move(payload));
}

void GoMahjong(Borrowed<IStateMachine> stateMachine, MahjongPayload payload) {
    stateMachine->EnterState<MahjongState>(std::move(payload));
}

void GoStory(Borrowed<IStateMachine> stateMachine, StoryPayload payload) {
    stateMachine->EnterState<StoryState>(std::move(payload));
}

}

}
