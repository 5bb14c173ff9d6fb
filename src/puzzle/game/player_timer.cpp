/*
 * Drives a countdown and a stopwatch with delays of one second. Start arms the completion source
 * and replaces the running tick loop. The loop completes the source when the time is gone, while
 * Stop cancels it, and IsTimeout tells the two apart by that.
 */
#include "puzzle/game/player_timer.h"

#include "core/logging/log.h"
#include "puzzle/ui/timers/timer_view.h"

namespace Mahjong::Game {

PlayerTimer::PlayerTimer(float duration, Handle<UI::ITimerView> view, CancellationToken ct)
    : _view(std::move(view)), _life(ct), _secondsLeft(duration) {
    if (_view)
        _view->SetInitialTime(duration);
}

void PlayerTimer::Start() {
    if (_life.IsCancelled())
        return;
    // This must come before Tick, which with no time left completes the source at once; a later
    // reset would lose that timeout.
    _countdownSource.Reset();
    Tick(_ticking.Restart(_life.Token()));
    if (_view)
        _view->OnStart();
}

Task<> PlayerTimer::Tick(CancellationToken ct) {
    // What a frame overshoots one second by is taken off the next, or the clock would run slow.
    double nextTick = FrameTime::Now();
    while (_secondsLeft > 0) {
        if (_view)
            _view->SetTime(_secondsLeft);
        // If the tick due at 10.0 comes at 10.2, nextTick becomes 11.0 and the next delay is 0.8.
        nextTick += 1;
        co_await Delay(static_cast<float>(nextTick - FrameTime::Now()), ct);
        if (!_freeze)
            _secondsLeft -= 1;
    }
    _countdownSource.TrySet();
    if (_view)
        _view->ShowTimeout();
}

void PlayerTimer::Stop() {
    _ticking.Cancel();
    // After a timeout the source is already complete, so stopping then neither changes IsTimeout
    // nor tells the view.
    if (_countdownSource.TryCancel() && _view)
        _view->OnStop();
}

void PlayerTimer::PauseTimer(bool mode) {
    _freeze = mode;
    if (_view)
        _view->OnPause(mode);
}

void PlayerTimer::AddTime(float time, CancellationToken ct) {
    _secondsLeft += time;
    if (_view) {
        _view->SetTime(_secondsLeft);
        _view->PlayEffect(std::move(ct));
    }
    if (_countdownSource.IsDone())
        Start();
}

Vec3 PlayerTimer::GetTimerViewPosition() const {
    return _view->GetTimerViewPosition();
}

void PlayerTimer::Dispose() {
    Stop();
    _life.Cancel();
}

Task<> StopWatch::Start() {
    const CancellationToken ct = _counting.Restart();
    try {
        // The loop has no end of its own: cancelling makes Delay throw, and the catch below lets
        // the task finish normally.
        for (_timeElapsed = 0;; _timeElapsed += 1)
            co_await Delay(1, ct);
    } catch (const std::exception& failure) {
        Log::Mahjong::Info("[StopWatch] {0}", failure.what());
    }
}

}
