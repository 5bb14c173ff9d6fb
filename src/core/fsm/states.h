#pragma once

#include "runtime/task.h"
#include "runtime/type_name.h"

namespace Pelagrin::Core::FSM {

class IStateBase : public virtual Object {
public:
    /// A change of state waits for this.
    virtual Task<> Exit() = 0;
};

/// A state that is entered with a payload. Nobody waits for its entry.
template <class TPayload = void>
class IGameState : public virtual IStateBase {
public:
    virtual Task<> Enter(TPayload payload) = 0;
};

template <>
class IGameState<void> : public virtual IStateBase {
public:
    virtual void Enter() = 0;
};

class IStoryState : public virtual Object {};
class IMahjongState : public virtual Object {};

class IStateMachine : public virtual Object {
public:
    /// Raised with the new state, whose entry has started but in general not finished.
    Event<Ref<IStateBase>> OnChangeState;

    virtual Ref<IStateBase> CurrentState() const = 0;
    virtual Ref<IStateBase> PreviousState() const = 0;
    virtual bool IsCurrentStateStory() const = 0;
    virtual bool IsCurrentStateGame() const = 0;

    /// Ends when the old state has exited and the new one's entry has started. TState need only be declared.
    template <class TState, class TPayload>
    Task<> EnterState(TPayload payload) {
        return ChangeState(TypeId::Of<TState>(), [payload = std::move(payload)](IStateBase& state) {
            dynamic_cast<IGameState<TPayload>&>(state).Enter(payload);
        });
    }

protected:
    using Entry = std::function<void(IStateBase&)>;

    virtual Task<> ChangeState(TypeId target, Entry enter) = 0;
};

}
