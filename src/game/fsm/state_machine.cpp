#include "game/fsm/state_machine.h"

namespace Pelagrin::Game::FSM {

namespace {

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

Task<> StateMachine::ChangeState(TypeId target, Entry enter) {
    co_await ExitCurrentState();
    _previousState = _currentState;
    Enter(target, enter);
}

Task<> StateMachine::ChangeStateWithoutPayload(TypeId target) {
    co_await ExitCurrentState();
    Enter(target, [](IStateBase& state) { dynamic_cast<IGameState<>&>(state).Enter(); });
}

Task<> StateMachine::ExitCurrentState() {
    const Ref<IStateBase> state = _currentState;
    return state ? state->Exit() : Task<>();
}

void StateMachine::Enter(TypeId target, const Entry& enter) {
    const Ref<IStateBase> state = FindState(target);
    _currentState = state;
    RunGuarded([&] { enter(*state); });
    // The entry may itself have changed the state by now.
    OnChangeState.Invoke(_currentState);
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

inline namespace StateMachineExtensions {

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
