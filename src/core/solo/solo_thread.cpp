/*
 * Passes one turn at a time among flows that share a gate. A caller takes a free gate at once or
 * waits in the queue, and then holds a `SoloControl`. When that is released, `SetPending` wakes
 * the first in line, or marks the gate idle and raises the event if nobody waits.
 */
#include "core/solo/solo_thread.h"

#include "core/extensions/container_extensions.h"

namespace Pelagrin::Core::Solo {

SoloControl::SoloControl(Ref<SoloThread> soloThread) : _soloThread(std::move(soloThread)) {
    _soloThread->SetBusy();
}

SoloControl::SoloControl(SoloControl&& other) noexcept : _soloThread(std::exchange(other._soloThread, nullptr)) {}

SoloControl& SoloControl::operator=(SoloControl&& other) noexcept {
    // The new turn is in place before `previous` releases the old one at the end of the scope.
    // Assigning a turn to itself releases nothing.
    SoloControl previous(std::move(other));
    std::swap(_soloThread, previous._soloThread);
    return *this;
}

void SoloControl::Dispose() {
    // This may run in a destructor, which a failing listener of the gate must not escape from.
    if (const Ref<SoloThread> gate = std::exchange(_soloThread, nullptr))
        RunGuarded([&] { gate->SetPending(); });
}

Task<SoloControl> SoloThread::ScheduleSolo() {
    if (_isBusy)
        co_await _queue.emplace_back().GetTask();
    co_return SoloControl(this);
}

void SoloThread::ScheduleSolo(SoloAction action, CancellationToken token) {
    RunInTurn(std::move(action), std::move(token));
}

bool SoloThread::TrySolo(SoloAction action, CancellationToken token) {
    if (_isBusy)
        return false;
    RunInTurn(std::move(action), std::move(token));
    return true;
}

bool SoloThread::TrySolo(SoloAction action) {
    return TrySolo(std::move(action), GetToken());
}

void SoloThread::BreakSchedule() {
    // A cancelled waiter may drop the last outside reference to the gate, so this one keeps it
    // alive until the loop ends.
    const Ref<SoloThread> keepAlive = this;
    // The queue is emptied before anyone is told, so whoever queues up again in response is not
    // cancelled too.
    const auto dropped = std::exchange(_queue, {});
    Dispose();
    for (const CompletionSource<>& waiter : dropped)
        waiter.TryCancel();
}

void SoloThread::Dispose() {
    // Puts a fresh source in place before cancelling the old one, so actions started later get a
    // token that is not cancelled.
    std::exchange(_cancellationTokenSource, CancellationSource()).Cancel();
}

Task<> SoloThread::RunInTurn(SoloAction action, CancellationToken token) {
    // As a local, the turn is released when the action ends, also when it throws.
    const SoloControl turn = co_await ScheduleSolo();
    co_await action(token);
}

void SoloThread::SetPending() {
    if (!_queue.empty()) {
        // The gate passes straight on, with no idle moment in between.
        const CompletionSource<> next = _queue.front();
        // `_isBusy` stays true during the handover, so `TrySolo` fails and a new caller joins the
        // queue instead of slipping in ahead of the woken one.
        _queue.pop_front();
        next.TrySet();
        return;
    }
    _isBusy = false;
    OnBecameIdle.Invoke();
}

void SoloInstaller::Install(Container& container) {
    InstallService<SoloThread>(container);
}

}
