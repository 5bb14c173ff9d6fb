#pragma once

#include "runtime/task.h"
#include "runtime/type_name.h"

namespace Pelagrin::Core::FSM {

class IStateMachine;

class IStateBase : public virtual Object {
public:
    /// A change of state waits for this.
    virtual Task<> Exit() = 0;

    /// The scope of the state's current entry. The machine opens a new one as it enters the state and cancels it as it
    /// leaves, before `Exit`. An entry's coroutine that begins with `co_await EndsWith(EntryToken());` then stops
    /// where it waits, and a flow that was handed the token gives up what it opened for the entry.
    CancellationToken EntryToken() const { return _entry.Token(); }

private:
    friend class IStateMachine;

    CancellationSource _entry;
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

/// What a request for a state gives back when a newer request takes its place before it has run. A payload holds
/// nothing to give back unless an overload in its own namespace says otherwise.
template <class TPayload>
void GiveBack(TPayload&) {}

/// Whether a request starts the game over, so that no other takes its place while it waits. None does unless an
/// overload in the payload's namespace says so.
template <class TPayload>
bool StartsOver(const TPayload&) {
    return false;
}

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
        auto shared = std::make_shared<TPayload>(std::move(payload));
        return ChangeState(
            {.Target = TypeId::Of<TState>(),
             .Enter = [shared](IStateBase& state) { dynamic_cast<IGameState<TPayload>&>(state).Enter(*shared); },
             .GiveBack = [shared] { GiveBack(*shared); },
             .StartsOver = StartsOver(*shared)});
    }

protected:
    struct Request {
        TypeId Target;
        std::function<void(IStateBase&)> Enter;
        /// Runs when a newer request takes this one's place.
        std::function<void()> GiveBack;
        bool StartsOver = false;
        /// Leaves `PreviousState` as it is.
        bool KeepsPreviousState = false;
    };

    virtual Task<> ChangeState(Request request) = 0;

    static void OpenEntry(IStateBase& state) { state._entry = CancellationSource(); }
    static void EndEntry(const IStateBase& state) { state._entry.Cancel(); }
};

}
