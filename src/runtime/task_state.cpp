/*
 * Keeps the outcome and waiters of each task, and a list of all live coroutine frames. A coroutine
 * that ends frees its frame first and then settles its state, which resumes the waiters inside
 * that call. One that must stop is only marked as doomed; `DestroyDoomed` later frees it and
 * settles its state. The list, the counts and the loan are plain globals, and the holder counts
 * plain integers, so all of this belongs to one thread.
 */
#include "runtime/task_state.h"

#include "runtime/cancellation.h"
#include "runtime/diagnostics.h"
#include "runtime/scope.h"
#include "runtime/task.h"

#include <algorithm>

namespace Pelagrin::Detail {

namespace {

// Head of the list linked through `_next`, newest first.
constinit Frame* newestFrame = nullptr;
constinit size_t frameCount = 0;
// Must equal the number of frames whose `_doomed` is set, as `DestroyDoomed` loops until it is 0.
constinit size_t doomedCount = 0;
constinit bool destroyingDoomed = false;

struct Loan {
    const Object* Owner = nullptr;
    std::shared_ptr<void> Closure;
};
constinit Loan loan;

}

TaskState::~TaskState() {
    if (Status == TaskStatus::Failed && !Observed)
        Diagnostics::Error("Unhandled exception in " + std::string(Name) + ": " + Describe(_error));
}

bool TaskState::Settle(TaskStatus status, std::exception_ptr error) {
    if (Status != TaskStatus::Pending)
        return false;
    Status = status;
    _error = std::move(error);
    // A waiter may drop the last outside holder while the loop still uses `_waiters`.
    StatePointer keepAlive(this);
    // One at a time, because a waiter may destroy those behind it.
    while (!_waiters.empty()) {
        Waiter* waiter = _waiters.front();
        // Taken off before it is woken, because waking may destroy it.
        _waiters.erase(_waiters.begin());
        waiter->Wake(*this);
    }
    return true;
}

bool TaskState::SettleAs(TaskState& other) {
    if (Status != TaskStatus::Pending)
        return false;
    // The follower takes over the duty to report the failure, under the name of the task where it
    // arose, so it isn't logged twice.
    other.Observed = true;
    Name = other.Name;
    return Settle(other.Status, other._error);
}

void TaskState::ThrowUnlessSucceeded() {
    // Set before the throws below, so a failure that reaches a caller isn't logged again by the
    // destructor.
    Observed = true;
    if (Status == TaskStatus::Failed)
        std::rethrow_exception(_error);
    if (Status == TaskStatus::Cancelled)
        throw OperationCancelled();
    if (Status != TaskStatus::Succeeded)
        throw std::logic_error("The result of an unfinished task was read.");
}

void TaskState::RemoveWaiter(Waiter& waiter) {
    std::erase(_waiters, &waiter);
}

StatePointer::StatePointer(TaskState* state) : _state(state) {
    if (_state)
        ++_state->Holders;
}

StatePointer::~StatePointer() {
    if (_state && --_state->Holders == 0)
        delete _state;
}

// `_owner` is declared before `_closure`, so the loan's owner is read before the exchange clears
// the loan. The loan is used up even when the coroutine has an owner of its own, and so never
// reaches a second one.
Frame::Frame(TaskState* state, const Object* owner)
    : _state(state), _owner(owner ? owner : loan.Owner), _closure(std::exchange(loan, {}).Closure), _next(newestFrame) {
    if (_next)
        _next->_previous = this;
    newestFrame = this;
    ++frameCount;
    if (Object* object = _owner.Get()) {
        ++object->_frameCount;
        // The body still runs up to its first real wait, but is not resumed after it.
        if (object->GetScope().IsEnding())
            Doom(TaskStatus::Cancelled);
    }
}

Frame::~Frame() {
    (_previous ? _previous->_next : newestFrame) = _next;
    if (_next)
        _next->_previous = _previous;
    --frameCount;
    if (_doomed)
        --doomedCount;
    if (Object* object = _owner.Get())
        --object->_frameCount;
}

void Frame::unhandled_exception() noexcept {
    // The exception decides the outcome now. Left doomed, the frame would be reported by `Finish`
    // as succeeded.
    if (std::exchange(_doomed, false))
        --doomedCount;
    try {
        throw;
    } catch (const OperationCancelled&) {
        _outcome = TaskStatus::Cancelled;
    } catch (...) {
        _outcome = TaskStatus::Failed;
        _error = std::current_exception();
    }
}

void Frame::Finish() noexcept {
    // A coroutine that was doomed while it ran, and then reached its end without waiting, has succeeded after all.
    TaskStatus outcome = _doomed ? TaskStatus::Succeeded : _outcome;
    // These copies outlive `destroy`, which frees this very object. Settling comes last, so the
    // waiters run when the frame and its locals are gone, while the owner is still held.
    StatePointer state = _state;
    std::exception_ptr error = _error;
    StrongPointer owner = _owner;
    _coroutine.destroy();
    state->Settle(outcome, std::move(error));
}

void Frame::Resume(TaskState& awaited) {
    if (_doomed)
        return;
    // Nothing will ever arrive, so the waiting coroutine is given up too, and its own waiters
    // follow once it is destroyed.
    if (awaited.Status == TaskStatus::Abandoned)
        Doom(TaskStatus::Abandoned);
    else
        _coroutine.resume();
}

void Frame::Doom(TaskStatus outcome) {
    // The first doom decides the outcome, and the count rises once per frame.
    if (std::exchange(_doomed, true))
        return;
    _outcome = outcome;
    ++doomedCount;
}

void Frame::DoomAllOf(const Object& owner) {
    for (Frame* frame = newestFrame; frame; frame = frame->_next) {
        if (frame->_owner.Get() == &owner)
            frame->Doom(TaskStatus::Cancelled);
    }
}

void Frame::DoomTheOneOf(const TaskState& task) {
    for (Frame* frame = newestFrame; frame; frame = frame->_next) {
        if (frame->_state.Get() == &task)
            frame->Doom(TaskStatus::Cancelled);
    }
}

// The callback holds the state itself, so its address can't pass to a later task and doom the
// wrong frame.
void Frame::EndWith(const CancellationToken& token) {
    // The frame may have ended long before the token fires: it is looked for by its task then.
    token.Register(Callback<>::Unowned([task = _state] { DoomTheOneOf(*task.Get()); }));
}

void Frame::DoomAll() {
    for (Frame* frame = newestFrame; frame; frame = frame->_next)
        frame->Doom(TaskStatus::Cancelled);
}

void Frame::DestroyDoomed() {
    // Destroying and settling can doom further frames. If B awaits A and A is abandoned, the first
    // round frees A and dooms B, and the second frees B.
    while (doomedCount > 0) {
        // Collected first, because each destruction unlinks a frame from the list being walked.
        std::vector<Frame*> doomed;
        for (Frame* frame = newestFrame; frame; frame = frame->_next) {
            if (frame->_doomed)
                doomed.push_back(frame);
        }
        // Holds the states past their frames. Settling waits until the whole batch is destroyed,
        // so that doomed frames have withdrawn their waits and only surviving ones are woken.
        std::vector<std::pair<StatePointer, TaskStatus>> outcomes;
        destroyingDoomed = true;
        for (Frame* frame : doomed) {
            outcomes.emplace_back(frame->_state, frame->_outcome);
            frame->_coroutine.destroy();
        }
        destroyingDoomed = false;
        for (const auto& [state, outcome] : outcomes)
            state->Settle(outcome);
    }
}

bool Frame::IsDestroyingDoomed() {
    return destroyingDoomed;
}

std::vector<std::string> Frame::Names() {
    std::vector<std::string> names;
    for (Frame* frame = newestFrame; frame; frame = frame->_next)
        names.emplace_back(frame->_state->Name);
    std::ranges::reverse(names);
    return names;
}

size_t Frame::Count() {
    return frameCount;
}

void Frame::LendToNext(const Object* owner, std::shared_ptr<void> closure) {
    loan = {owner, std::move(closure)};
}

AwaiterBase::~AwaiterBase() {
    // `_frame` is set only while this is registered as a waiter.
    if (_frame)
        _state->RemoveWaiter(*this);
}

bool AwaiterBase::await_ready() const noexcept {
    // An abandoned task counts as not ready, which leads to `Suspend`, where the frame is doomed
    // instead of an exception being thrown.
    return !_state || (_state->Status != TaskStatus::Pending && _state->Status != TaskStatus::Abandoned);
}

void AwaiterBase::Check() const {
    if (_state)
        _state->ThrowUnlessSucceeded();
}

void AwaiterBase::Suspend(Frame& frame) {
    if (_state->Status == TaskStatus::Abandoned) {
        // Dooms the frame and returns with it suspended; no waiter is added, since this task won't
        // settle again.
        frame.Resume(*_state.Get());
        return;
    }
    _frame = &frame;
    _state->AddWaiter(*this);
}

void AwaiterBase::Wake(TaskState& settled) {
    // The awaiter lives in the coroutine's frame, which resuming may free, so `_frame` is cleared
    // first and nothing here may be touched afterwards.
    std::exchange(_frame, nullptr)->Resume(settled);
}

}
