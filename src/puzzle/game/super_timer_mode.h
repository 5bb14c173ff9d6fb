#pragma once

#include "core/sound/sound_service.h"
#include "puzzle/game/timed_modes.h"

namespace Mahjong::Game {

/// Every stage has its own clock, and clock triplets give time back. Time that is on its way still counts: the stage
/// is neither lost nor ended while anything is in flight.
class SuperTimerMode : public TimedMode {
public:
    SuperTimerMode();

    Task<Ref<SessionResult>> Play(Ref<SessionResult> sessionResult, CancellationToken ct) override;

protected:
    bool LooseCondition() const override { return TimedMode::LooseCondition() || (_timer->IsTimeout() && !Busy()); }
    void MakeGameUI() override;
    Task<> IntroduceStage(CancellationToken ct) override;
    Task<SessionResultType> GameLoop(CancellationToken ct) override;
    Task<> OnGameEnd(CancellationToken ct) override;

private:
    bool Busy() const;
    void TryPlayCollectSound(const Handle<IChip>& chip);
    void OnGroupComplete(const ChipTriplet& triplet);
    Task<> OnBoosterEndedEvent(Ref<IBooster> booster, std::vector<ChipInfo> destroyed);
    /// Pays for each clock triplet among a bomb's tiles.
    Task<> AddTimeBooster(const std::vector<ChipInfo>& destroyed);
    /// Flies a "+time" label to the clock.
    Task<> AddTime(Vec3 from);

    Inject<Core::SoundSystem::ISoundService> _soundService;
    Handle<UI::ITimerView> _timerView;
    CancellationToken _ct;
    int _flyCount = 0;
};

}
