/*
 * Builds combined tasks out of others and holds the guards that turn stray exceptions into log
 * lines. A combination registers as a waiter on its unfinished tasks and checks them all again at
 * each wake-up. Once the outcome is decided it lets go of them, then settles and so wakes its own
 * waiters.
 */
#include "runtime/task.h"

#include "runtime/diagnostics.h"

#include <algorithm>

namespace Pelagrin {

namespace {

using Detail::StatePointer;
using Detail::TaskState;

/// A task that follows several others. It holds them, and not the other way round, so a combination that nobody
/// awaits any more lets go of its waits.
template <class Base>
class Combination : public Base, public Detail::Waiter {
public:
    explicit Combination(std::vector<Task<>> tasks) : _tasks(std::move(tasks)) {
        for (const Task<>& task : _tasks) {
            if (!task.IsDone())
                task.State()->AddWaiter(*this);
        }
    }
    // The tasks keep plain pointers to their waiters, so this one must be taken off before it
    // goes.
    ~Combination() override { LetGo(); }

    virtual void Check() = 0;

protected:
    // `decisive` is a copy because callers pass an element of `_tasks`, which `LetGo` empties
    // before the state is used.
    void FinishAs(Task<> decisive) {
        StatePointer keepAlive(this);
        LetGo();
        // A task without a state counts as succeeded.
        if (decisive.State())
            this->SettleAs(*decisive.State().Get());
        else
            this->Settle(TaskStatus::Succeeded);
    }

    std::vector<Task<>> _tasks;

private:
    void Wake(TaskState&) override { Check(); }

    void LetGo() {
        // Emptying the list first makes a second call, from the destructor, do nothing.
        for (const Task<>& task : std::exchange(_tasks, {})) {
            if (task.State())
                task.State()->RemoveWaiter(*this);
        }
    }
};

bool EndedBadly(const Task<>& task) {
    return task.Status() == TaskStatus::Failed || task.Status() == TaskStatus::Cancelled;
}

bool WasAbandoned(const Task<>& task) {
    return task.Status() == TaskStatus::Abandoned;
}

class AllState final : public Combination<TaskState> {
public:
    using Combination::Combination;

    void Check() override {
        // A failure or cancellation ends the whole at once, while an abandoned task has to wait
        // for the rest: it might still be overruled by a failure.
        if (auto bad = std::ranges::find_if(_tasks, EndedBadly); bad != _tasks.end())
            return FinishAs(*bad);
        if (!std::ranges::all_of(_tasks, &Task<>::IsDone))
            return;
        auto abandoned = std::ranges::find_if(_tasks, WasAbandoned);
        FinishAs(abandoned != _tasks.end() ? *abandoned : Task<>());
    }
};

class AnyState final : public Combination<Detail::ValueState<int>> {
public:
    using Combination::Combination;

    void Check() override {
        auto winner =
            std::ranges::find_if(_tasks, [](const Task<>& task) { return task.IsDone() && !WasAbandoned(task); });
        if (winner != _tasks.end()) {
            // Set before settling, because the waiters read it inside that call.
            Value = static_cast<int>(winner - _tasks.begin());
            FinishAs(*winner);
        } else if (std::ranges::all_of(_tasks, WasAbandoned)) {
            // An empty list also ends here, so awaiting `WhenAny` of nothing never resumes;
            // `WhenAll` of nothing succeeds.
            Settle(TaskStatus::Abandoned);
        }
    }
};

class CancellationWait final : public TaskState {
public:
    // The registered callback holds a plain pointer to this object and must not outlive it.
    ~CancellationWait() override { Registration.Dispose(); }

    CancellationToken Token;
    Subscription Registration;
};

template <class T, class State>
Task<T> Combine(std::vector<Task<>> tasks) {
    auto* state = new State(std::move(tasks));
    // Has to hold the state before `Check`, which may settle it: the temporary holder taken there
    // would otherwise be the only one, and would delete the state on release.
    Task<T> combined{StatePointer(state)};
    state->Check();
    return combined;
}

}

Task<> WhenAll(std::vector<Task<>> tasks) {
    return Combine<void, AllState>(std::move(tasks));
}

Task<int> WhenAny(std::vector<Task<>> tasks) {
    return Combine<int, AnyState>(std::move(tasks));
}

Task<> WhenCancelled(CancellationToken token) {
    auto* wait = new CancellationWait;
    // Held before registering, for the same reason as in `Combine`.
    Task<> task{StatePointer(wait)};
    wait->Token = token;
    wait->Registration = token.Register(Callback<>::Unowned([wait] { wait->Settle(TaskStatus::Cancelled); }));
    // A default token never fires. Left pending, this would keep a wait on an abandoned task alive for ever.
    if (!wait->Registration.IsActive())
        wait->Settle(TaskStatus::Abandoned);
    return task;
}

// Only a cancellation becomes an answer; a failure is thrown on to whoever awaits this.
Task<bool> SuppressCancellation(Task<> task) {
    try {
        co_await task;
    } catch (const OperationCancelled&) {
        co_return true;
    }
    co_return false;
}

Finally::~Finally() {
    // An exception that left a destructor would end the program, so it stops here.
    try {
        _action();
    } catch (...) {
        // When a scope closes, what the action wanted to tidy has often gone before it.
        if (!Detail::Frame::IsDestroyingDoomed())
            LogCurrentException();
    }
}

// `error` must hold an exception, since rethrowing a null pointer is not allowed.
std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Call it only from inside a `catch`: the bare `throw` needs a current exception, and without one
// the program terminates.
void LogCurrentException() {
    try {
        throw;
    } catch (const OperationCancelled&) {
        // A cancellation is an ordinary way to end.
    } catch (...) {
        Diagnostics::Error("Unhandled exception: " + Describe(std::current_exception()));
    }
}

void RunGuarded(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        LogCurrentException();
    }
}

size_t LiveTaskCount() {
    return Detail::Frame::Count();
}

std::vector<std::string> LiveTaskNames() {
    return Detail::Frame::Names();
}

}
