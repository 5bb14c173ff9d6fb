#pragma once

#include "runtime/math.h"
#include "runtime/task.h"

namespace Mahjong::UI {
class ITimerView;
}

namespace Mahjong::Game {

class ITimer : public virtual IDisposable {
public:
    /// A stopped timer has not timed out.
    virtual bool IsTimeout() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void PauseTimer(bool mode) = 0;
    /// Also starts a timer that has run out or was stopped.
    virtual void AddTime(float time, CancellationToken ct) = 0;
    virtual Vec3 GetTimerViewPosition() const = 0;
};

/// Counts a level's time down in whole seconds. A pause does not break the rhythm: its ticks just take nothing off.
class PlayerTimer : public ITimer {
public:
    /// The view may be absent. It stays the screen's, and can serve one timer after another.
    PlayerTimer(float duration, Handle<UI::ITimerView> view, CancellationToken ct = {});

    /// Succeeds when the time runs out, and is cancelled when the timer is stopped.
    Task<> Countdown() const { return _countdownSource.GetTask(); }

    bool IsTimeout() const override { return Countdown().Status() == TaskStatus::Succeeded; }
    void Start() override;
    void Stop() override;
    void PauseTimer(bool mode) override;
    void AddTime(float time, CancellationToken ct) override;
    Vec3 GetTimerViewPosition() const override;
    void Dispose() override;

private:
    Task<> Tick(CancellationToken ct);

    Handle<UI::ITimerView> _view;
    CancellationSource _life;
    CancellationSource _ticking;
    CompletionSource<> _countdownSource;
    float _secondsLeft;
    bool _freeze = false;
};

/// Counts whole seconds up.
class StopWatch : public virtual IDisposable {
public:
    float TimeElapsed() const { return _timeElapsed; }

    Task<> Start();
    void Stop() { _counting.Cancel(); }
    void Dispose() override { Stop(); }

private:
    CancellationSource _counting;
    float _timeElapsed = 0;
};

}
