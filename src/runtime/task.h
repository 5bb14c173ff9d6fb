#pragma once

#include "runtime/cancellation.h"
#include "runtime/task_state.h"

namespace Pelagrin {

template <class T = void>
class Task;

namespace Detail {

template <class T>
class Promise : public Frame {
public:
    using Frame::Frame;
    void return_value(T value) { static_cast<ValueState<T>*>(_state.Get())->Value.emplace(std::move(value)); }
};

template <>
class Promise<void> : public Frame {
public:
    using Frame::Frame;
    void return_void() {}
};

template <class T>
T ResultOf(const StatePointer& state) {
    if constexpr (!std::is_void_v<T>) {
        auto& value = *static_cast<ValueState<T>*>(state.Get())->Value;
        if constexpr (std::is_copy_constructible_v<T>)
            return value;
        else
            return std::move(value);
    }
}

}

/// Work that ends later. It starts at once, runs on when dropped (a failure is then logged), and may be copied and
/// awaited by many. A member coroutine keeps its object alive and belongs to that object's scope.
/// Coroutine parameters are values: a reference would dangle at the first wait.
template <class T>
class Task {
public:
    class promise_type : public Detail::Promise<T> {
    public:
        promise_type() : Detail::Promise<T>(new Detail::StateFor<T>::Type, nullptr) {}
        template <std::derived_from<Object> Self, class... Parameters>
        promise_type(const Self& self, const Parameters&...)
            : Detail::Promise<T>(new Detail::StateFor<T>::Type, &self) {}

        Task get_return_object() {
            this->_coroutine = std::coroutine_handle<promise_type>::from_promise(*this);
            return Task(this->_state);
        }
    };

    struct Awaiter : Detail::AwaiterBase {
        using AwaiterBase::AwaiterBase;
        T await_resume() const {
            Check();
            return Detail::ResultOf<T>(_state);
        }
    };

    /// A task that has already succeeded: `return {};`.
    Task()
        requires std::is_void_v<T>
    = default;
    explicit Task(const Detail::StatePointer& state) : _state(state) {}
    /// Any task can stand where only its end matters.
    template <class U>
        requires std::is_void_v<T>
    Task(const Task<U>& other) : _state(other.State()) {}

    TaskStatus Status() const { return _state ? _state->Status : TaskStatus::Succeeded; }
    bool IsDone() const { return Status() != TaskStatus::Pending; }
    /// The result of a finished task; throws what the task threw.
    T Result() const { return Awaiter(_state).await_resume(); }

    Awaiter operator co_await() const { return Awaiter(_state); }
    const Detail::StatePointer& State() const { return _state; }

private:
    Detail::StatePointer _state;
};

/// A task settled by hand. It keeps its first result and resumes its waiters inside the completing call.
/// Copies share the task; when the last is dropped unsettled, the waiters are abandoned.
template <class T = void>
class CompletionSource {
public:
    CompletionSource() : _state(new Detail::StateFor<T>::Type) { ++_state->Sources; }
    CompletionSource(const CompletionSource& other) : _state(other._state) { ++_state->Sources; }
    CompletionSource& operator=(CompletionSource other) {
        std::swap(_state, other._state);
        return *this;
    }
    ~CompletionSource() {
        if (--_state->Sources == 0)
            _state->Settle(TaskStatus::Abandoned);
    }

    bool TrySet() const
        requires std::is_void_v<T>
    {
        return _state->Settle(TaskStatus::Succeeded);
    }
    template <class U = T>
    bool TrySet(U&& value) const {
        if (IsDone())
            return false;
        static_cast<Detail::ValueState<T>*>(_state.Get())->Value.emplace(std::forward<U>(value));
        return _state->Settle(TaskStatus::Succeeded);
    }
    bool TryCancel() const { return _state->Settle(TaskStatus::Cancelled); }
    bool TryFail(std::exception_ptr error) const { return _state->Settle(TaskStatus::Failed, std::move(error)); }
    /// Starts over with a fresh, unsettled task.
    void Reset() { *this = {}; }

    bool IsDone() const { return _state->Status != TaskStatus::Pending; }
    Task<T> GetTask() const { return Task<T>(_state); }
    Task<T>::Awaiter operator co_await() const { return typename Task<T>::Awaiter(_state); }

private:
    Detail::StatePointer _state;
};

template <class T>
Task<T> FromResult(T value) {
    CompletionSource<T> source;
    source.TrySet(std::move(value));
    return source.GetTask();
}

/// Ends when all have succeeded, or at the first failure or cancellation.
Task<> WhenAll(std::vector<Task<>> tasks);
template <class... Ts>
Task<> WhenAll(const Task<Ts>&... tasks) {
    return WhenAll(std::vector<Task<>>{tasks...});
}

/// Answers the lowest index that has finished, or ends as that task did. The others run on.
Task<int> WhenAny(std::vector<Task<>> tasks);
template <class... Ts>
Task<int> WhenAny(const Task<Ts>&... tasks) {
    return WhenAny(std::vector<Task<>>{tasks...});
}

/// Ends, as cancelled, inside the call that cancels the token.
Task<> WhenCancelled(CancellationToken token);

/// Stops waiting, as cancelled, when the token fires. The task itself runs on.
template <class T>
Task<T> WithCancellation(Task<T> task, CancellationToken token) {
    co_await WhenAny(task, WhenCancelled(token));
    co_return task.Result();
}

namespace Detail {

struct EndsWithAwaiter {
    CancellationToken Token;
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> coroutine) const {
        coroutine.promise().EndWith(Token);
        return false;
    }
    void await_resume() const noexcept {}
};

}

/// Ties the rest of the awaiting coroutine to the token: once it is cancelled the coroutine stops where it waits. It
/// never resumes (not even into a `catch`), its frame is freed at the end of the frame with its `Finally`s, and whoever
/// awaits it sees a cancellation. What it was waiting for runs on. `co_await EndsWith(token);`
inline Detail::EndsWithAwaiter EndsWith(CancellationToken token) {
    return {std::move(token)};
}

/// Answers whether the task was cancelled, where awaiting it would throw.
Task<bool> SuppressCancellation(Task<> task);

/// The one way to run a capturing lambda as a coroutine: it keeps the closure, and `owner`, until the task ends.
template <class F>
auto RunOwned(const Object* owner, F coroutine) {
    auto closure = std::make_shared<F>(std::move(coroutine));
    Detail::Frame::LendToNext(owner, closure);
    auto task = (*closure)();
    Detail::Frame::LendToNext(nullptr, nullptr);
    return task;
}

/// Runs a function when the block is left, however that happens: `Finally unlock([this] { Unlock(); });`.
class Finally {
public:
    explicit Finally(std::function<void()> action) : _action(std::move(action)) {}
    Finally(const Finally&) = delete;
    ~Finally();

private:
    std::function<void()> _action;
};

/// The text of an exception, for a log line.
std::string Describe(const std::exception_ptr& error);

/// Runs a step of the frame so that its failure is logged and stops nothing else.
void RunGuarded(const std::function<void()>& step);
void LogCurrentException();

size_t LiveTaskCount();
/// The suspended coroutines, oldest first: where to look when the count grows or a flow hangs.
std::vector<std::string> LiveTaskNames();

}
