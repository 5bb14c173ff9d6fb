/*
 * Adds a clock to the field clearing game, with pauses and continues. Boosters, the shop, the exit
 * request and the last chance go through PauseTimer, whose count lets the clock run again when the
 * last pause has ended. TimeLimitMode builds on this with a clock that is made with the UI and
 * started after the first turn.
 */
#include "puzzle/game/timed_modes.h"

#include "puzzle/ui/hud/booster_panel.h"
#include "puzzle/ui/timers/timer_view.h"
#include "puzzle/ui/ui_manager.h"
#include "puzzle/utils/ui_scopes.h"

namespace Mahjong::Game {

TimedMode::TimedMode() {
    OnBoosterStarted.Subscribe(this, [this] { PauseTimer(true); });
    OnBoosterEnded.Subscribe(this, [this] { PauseTimer(false); });
}

void TimedMode::Dispose() {
    // Still null if the mode is disposed before a clock was made.
    if (_timer)
        _timer->Dispose();
    ClearFieldMode::Dispose();
}

void TimedMode::MakeTimer(Handle<UI::ITimerView> view) {
    _timer = New<PlayerTimer>(static_cast<float>(Level().LevelOptions.LevelTimeBySeconds), std::move(view));
    // A new timer starts out unfrozen, so pauses that are already open have to be passed on to it.
    _timer->PauseTimer(_pauses > 0);
    _timerWasStarted = false;
}

void TimedMode::MakePausingBoosterPanel() {
    MakeBoosterPanel()->OnShopOpen.Subscribe(this, &TimedMode::PauseTimer);
}

void TimedMode::StartTimer() {
    if (!std::exchange(_timerWasStarted, true))
        _timer->Start();
}

void TimedMode::PauseTimer(bool pause) {
    // Each true needs one matching false. A booster and the exit popup together make 2; closing
    // the popup leaves 1, and the clock still stands.
    _pauses += pause ? 1 : -1;
    if (_timer)
        _timer->PauseTimer(_pauses > 0);
}

Task<> TimedMode::ExitRequest() {
    PauseTimer(true);
    const Finally resume([this] { PauseTimer(false); });
    co_await ClearFieldMode::ExitRequest();
}

Task<bool> TimedMode::LastChance(CancellationToken ct) {
    const MahjongLoseReason reason = _timer->IsTimeout() ? MahjongLoseReason::TimeOut : MahjongLoseReason::OutOfSpace;
    // A full row leaves the countdown running, so it is ended here and Continue starts it again
    // with the seconds that were left.
    if (reason == MahjongLoseReason::OutOfSpace)
        _timer->Stop();
    // Time that arrives meanwhile starts the stopped clock.
    PauseTimer(true);
    const Finally resume([this] { PauseTimer(false); });
    const NoUIScope noDisplay(_uiManager, UI::ViewRootType::GameRoot, ct);

    co_await AnnounceLoss(reason);
    // With no continue left, neither AskToContinue nor ConcludeLastChance runs, but resume still
    // takes the pause off.
    if (!CanContinue(reason))
        co_return false;
    const bool continued = co_await AskToContinue(ct);
    if (continued)
        co_await Continue(reason, ct);
    co_await ConcludeLastChance(continued, ct);
    co_return continued;
}

Task<> TimedMode::Continue(MahjongLoseReason reason, CancellationToken ct) {
    if (reason == MahjongLoseReason::TimeOut) {
        // No Start is needed, since AddTime starts a countdown that has run out. The caller's
        // pause still holds, so the new seconds stay whole until LastChance returns.
        _timer->AddTime(static_cast<float>(Level().LevelOptions.AdditionalTime), ct);
    } else {
        _timer->Start();
        co_await BoosterActivate(_boosterManager->GetBooster(BoosterType::Boomerang), ct);
    }
    // Comes last, so a booster that throws, as on a cancel, does not use up the continue.
    Continued(reason);
}

void TimeLimitMode::MakeGameUI() {
    MakeTimer(_uiManager->Create<UI::ITimerView>());
    MakePausingBoosterPanel();
    MakeLowSpaceWarning();
    MakeSettings();
    MakeStageMarks();
}

Task<> TimeLimitMode::OnStageStarted(Ref<StageResult> result, CancellationToken ct) {
    // Paired with the release in OnStageReady; without that one the count would never get back to
    // zero.
    PauseTimer(true);
    return {};
}

Task<> TimeLimitMode::OnStageReady(Ref<StageResult> result, CancellationToken ct) {
    PauseTimer(false);
    return {};
}

Task<> TimeLimitMode::GameTurn(CancellationToken ct) {
    co_await TimedMode::GameTurn(ct);
    // Started after the turn, so the wait for the first move costs no time. On later turns this
    // does nothing.
    StartTimer();
}

}
