#pragma once

#include <deque>

#include "runtime/task.h"

namespace Pelagrin::Core::Solo {

class SoloThread;

/// Work to do while holding a gate. The gate keeps the function until its task ends; what it captures must last as
/// long, so capture a `Ref`: `[self = Ref(this)](CancellationToken token) { return self->Open(token); }`.
using SoloAction = std::function<Task<>(CancellationToken)>;

/// A turn at a gate. It is released once: by `Dispose`, or else when it goes out of scope.
class SoloControl {
public:
    SoloControl() = default;
    explicit SoloControl(Ref<SoloThread> soloThread);
    SoloControl(SoloControl&& other) noexcept;
    SoloControl& operator=(SoloControl&& other) noexcept;
    ~SoloControl() { Dispose(); }

    void Dispose();

private:
    Ref<SoloThread> _soloThread;
};

/// Lets flows that must not overlap run one after another, first come first served.
class ISoloThread : public virtual Object {
public:
    Event<> OnBecameIdle;

    virtual bool IsBusy() const = 0;
    /// Waits for the caller's turn: `SoloControl turn = co_await _solo->ScheduleSolo();`.
    virtual Task<SoloControl> ScheduleSolo() = 0;
    /// Runs the action in its turn, even if the token is cancelled by then.
    virtual void ScheduleSolo(SoloAction action, CancellationToken token) = 0;
    /// Runs the action only if the gate is free now.
    virtual bool TrySolo(SoloAction action, CancellationToken token) = 0;
    /// The same with the gate's own token, which `BreakSchedule` cancels.
    virtual bool TrySolo(SoloAction action) = 0;
    /// Ends the wait of everyone in line as cancelled. Whoever holds the gate keeps it.
    virtual void BreakSchedule() = 0;
};

class SoloThread final : public ISoloThread, public IDisposable {
public:
    bool IsBusy() const override { return _isBusy; }
    Task<SoloControl> ScheduleSolo() override;
    void ScheduleSolo(SoloAction action, CancellationToken token) override;
    bool TrySolo(SoloAction action, CancellationToken token) override;
    bool TrySolo(SoloAction action) override;
    void BreakSchedule() override;
    void Dispose() override;

private:
    friend class SoloControl;

    Task<> RunInTurn(SoloAction action, CancellationToken token);
    void SetBusy() { _isBusy = true; }
    void SetPending();
    CancellationToken GetToken() const { return _cancellationTokenSource.Token(); }

    std::deque<CompletionSource<>> _queue;
    CancellationSource _cancellationTokenSource;
    bool _isBusy = false;
};

/// Gives a container one gate for all its features to share.
struct SoloInstaller {
    static void Install(Container& container);
};

}
