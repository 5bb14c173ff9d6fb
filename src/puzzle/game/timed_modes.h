#pragma once

#include "puzzle/game/clear_field_mode.h"
#include "puzzle/game/player_timer.h"

namespace Mahjong::Game {

/// What the modes with a clock share: its pauses, and a last chance that also sells time.
class TimedMode : public ClearFieldMode {
public:
    void Dispose() override;

protected:
    TimedMode();

    Task<> ExitRequest() override;
    Task<bool> LastChance(CancellationToken ct) override;
    /// Whether a continue is still to be had after a loss for that reason.
    virtual bool CanContinue(MahjongLoseReason reason) const { return true; }
    virtual void Continued(MahjongLoseReason reason) {}

    /// Replaces the clock by one with the level's full time, which stands until it is started.
    void MakeTimer(Handle<UI::ITimerView> view);
    void MakePausingBoosterPanel();
    /// Does nothing for a clock that has been started before.
    void StartTimer();
    /// Pauses are counted, since they overlap: the exit popup can open during a booster.
    void PauseTimer(bool pause);

    Ref<ITimer> _timer;

private:
    Task<> Continue(MahjongLoseReason reason, CancellationToken ct);

    int _pauses = 0;
    bool _timerWasStarted = false;
};

/// One clock for the whole level, from the first move on.
class TimeLimitMode : public TimedMode {
public:
    Task<> OnStageStarted(Ref<StageResult> result, CancellationToken ct) override;
    Task<> OnStageReady(Ref<StageResult> result, CancellationToken ct) override;

protected:
    bool LooseCondition() const override { return TimedMode::LooseCondition() || _timer->IsTimeout(); }
    void MakeGameUI() override;
    Task<> GameTurn(CancellationToken ct) override;
};

}
