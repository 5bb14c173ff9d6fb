#pragma once

#include "runtime/object.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <source_location>
#include <string>

namespace Pelagrin {

class CancellationToken;

enum class TaskStatus { Pending, Succeeded, Failed, Cancelled, Abandoned };

/// The untyped core under `Task` and `CompletionSource`.
namespace Detail {

class TaskState;

class Waiter {
public:
    virtual void Wake(TaskState& settled) = 0;

protected:
    ~Waiter() = default;
};

class TaskState {
public:
    TaskState() = default;
    TaskState(const TaskState&) = delete;
    /// Logs a failure that nobody saw.
    virtual ~TaskState();

    /// Keeps the first outcome and wakes the waiters inside this call.
    bool Settle(TaskStatus status, std::exception_ptr error = nullptr);
    bool SettleAs(TaskState& other);
    void ThrowUnlessSucceeded();
    void AddWaiter(Waiter& waiter) { _waiters.push_back(&waiter); }
    void RemoveWaiter(Waiter& waiter);

    TaskStatus Status = TaskStatus::Pending;
    bool Observed = false;
    uint32_t Holders = 0;
    uint32_t Sources = 0;
    const char* Name = "a completion source";

private:
    std::exception_ptr _error;
    std::vector<Waiter*> _waiters;
};

template <class T>
struct ValueState : TaskState {
    std::optional<T> Value;
};

template <class T>
struct StateFor {
    using Type = ValueState<T>;
};
template <>
struct StateFor<void> {
    using Type = TaskState;
};

class StatePointer {
public:
    StatePointer() = default;
    explicit StatePointer(TaskState* state);
    StatePointer(const StatePointer& other) : StatePointer(other._state) {}
    StatePointer& operator=(StatePointer other) noexcept {
        std::swap(_state, other._state);
        return *this;
    }
    ~StatePointer();

    TaskState* Get() const { return _state; }
    TaskState* operator->() const { return _state; }
    explicit operator bool() const { return _state != nullptr; }

private:
    TaskState* _state = nullptr;
};

/// The part of a coroutine's promise that does not depend on its result.
class Frame {
public:
    Frame(TaskState* state, const Object* owner);
    Frame(const Frame&) = delete;
    ~Frame();

    struct Finisher {
        Frame& Finished;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept { Finished.Finish(); }
        void await_resume() const noexcept {}
    };

    std::suspend_never initial_suspend(std::source_location place = std::source_location::current()) noexcept {
        _state->Name = place.function_name();
        return {};
    }
    Finisher final_suspend() noexcept { return {*this}; }
    void unhandled_exception() noexcept;

    void Resume(TaskState& awaited);
    /// Dooms the coroutine once the token is cancelled, unless it has ended by then.
    void EndWith(const CancellationToken& token);

    static void DoomAllOf(const Object& owner);
    static void DoomTheOneOf(const TaskState& task);
    static void DoomAll();
    /// Frees the frames that will never resume. Called between frames, when none of them can be running.
    static void DestroyDoomed();
    static bool IsDestroyingDoomed();
    static std::vector<std::string> Names();
    static size_t Count();

    /// Gives the next coroutine to start an owner, and a closure to keep.
    static void LendToNext(const Object* owner, std::shared_ptr<void> closure);

protected:
    StatePointer _state;
    std::coroutine_handle<> _coroutine;

private:
    void Finish() noexcept;
    void Doom(TaskStatus outcome);

    StrongPointer _owner;
    std::shared_ptr<void> _closure;
    std::exception_ptr _error;
    TaskStatus _outcome = TaskStatus::Succeeded;
    bool _doomed = false;
    Frame* _previous = nullptr;
    Frame* _next = nullptr;
};

class AwaiterBase : public Waiter {
public:
    explicit AwaiterBase(const StatePointer& state) : _state(state) {}
    AwaiterBase(const AwaiterBase&) = delete;
    ~AwaiterBase();

    bool await_ready() const noexcept;
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> coroutine) {
        Suspend(coroutine.promise());
    }

protected:
    void Check() const;

    StatePointer _state;

private:
    void Suspend(Frame& frame);
    void Wake(TaskState& settled) override;

    Frame* _frame = nullptr;
};

}

}
