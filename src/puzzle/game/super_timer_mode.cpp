/*
 * Plays stages that each have their own clock, started by the first collected chip or booster.
 * Events from the collector and the boosters lead to AddTime, which flies a label and credits the
 * seconds when it lands. The flights are counted, and through Busy that count holds back both the
 * loss by timeout and the end of the game loop.
 */
#include "puzzle/game/super_timer_mode.h"

#include "puzzle/game/chip_collector.h"
#include "puzzle/ui/timers/timer_start_screen.h"
#include "puzzle/ui/timers/timer_view.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::Game {

using Core::SoundSystem::BlockersSoundType;

SuperTimerMode::SuperTimerMode() {
    _chipCollector->OnTripletCollapse.Subscribe(this, &SuperTimerMode::OnGroupComplete);
    _chipCollector->OnPreChipAdded.Subscribe(this, &SuperTimerMode::TryPlayCollectSound);
    OnChipCollected.Subscribe(this, [this] { StartTimer(); });
    // A booster as the first move starts the clock too, but TimedMode pauses on the same event, so
    // no time is taken off until the booster has ended.
    OnBoosterStarted.Subscribe(this, [this] { StartTimer(); });
    OnBoosterEnded.Subscribe(this, &SuperTimerMode::OnBoosterEndedEvent);
}

Task<Ref<SessionResult>> SuperTimerMode::Play(Ref<SessionResult> sessionResult, CancellationToken ct) {
    // Kept for AddTime, which is reached from events that bring no token.
    _ct = ct;
    return TimedMode::Play(std::move(sessionResult), std::move(ct));
}

void SuperTimerMode::MakeGameUI() {
    _timerView = _uiManager->Create<UI::ISuperTimerView>();
    MakeSettings();
    MakePausingBoosterPanel();
}

Task<> SuperTimerMode::IntroduceStage(CancellationToken ct) {
    // Besides refilling the shared view, this clears the started flag, so that the new stage's
    // first move can start its clock.
    MakeTimer(_timerView);
    const auto screen =
        _uiManager->CreateWithController<UI::TimerStartScreenController, UI::ITimerStartScreenView>(_timerView);
    return screen->AwaitInput(static_cast<float>(Level().LevelOptions.LevelTimeBySeconds), std::move(ct));
}

Task<SessionResultType> SuperTimerMode::GameLoop(CancellationToken ct) {
    // The timer is captured by value, so this stage's clock is the one disposed, whatever _timer
    // holds by then.
    const Finally endClock([timer = _timer] { timer->Dispose(); });
    co_return co_await TimedMode::GameLoop(ct);
}

Task<> SuperTimerMode::OnGameEnd(CancellationToken ct) {
    co_await WaitWhile([this] { return Busy(); }, ct);
}

bool SuperTimerMode::Busy() const {
    // The row counts as moving until its triplet collapses, and a clock triplet's label leaves in that very call.
    return _flyCount > 0 || _chipCollector->MoveStateCheck();
}

void SuperTimerMode::TryPlayCollectSound(const Handle<IChip>& chip) {
    if (chip->Type == MahjongConst::Chips::TIMER)
        _soundService->PlaySound(BlockersSoundType::ClockTap);
}

void SuperTimerMode::OnGroupComplete(const ChipTriplet& triplet) {
    if (triplet.A().Type == MahjongConst::Chips::TIMER)
        AddTime(triplet.B().SlotPosition.value_or(triplet.B().Position));
}

Task<> SuperTimerMode::OnBoosterEndedEvent(Ref<IBooster> booster, std::vector<ChipInfo> destroyed) {
    // This adds to the pause count, so the clock stands during the flights even though TimedMode
    // takes its own pause off on the same event.
    PauseTimer(true);
    co_await AddTimeBooster(destroyed);
    PauseTimer(false);
}

Task<> SuperTimerMode::AddTimeBooster(const std::vector<ChipInfo>& destroyed) {
    std::vector<Task<>> flights;
    // Relies on the tiles coming in runs of three of one type, the first speaking for its run: of
    // six tiles, indexes 0 and 3 are looked at, and at most two labels fly.
    for (size_t first = 0; first < destroyed.size(); first += 3) {
        if (destroyed[first].Type == MahjongConst::Chips::TIMER)
            flights.push_back(AddTime(destroyed[first].Position));
    }
    return WhenAll(std::move(flights));
}

Task<> SuperTimerMode::AddTime(Vec3 from) {
    const auto seconds = static_cast<float>(Level().LevelOptions.BonusTimeByTriplet);
    ++_flyCount;
    // Runs when the coroutine ends, after the timer has its seconds, so there is no gap in which
    // the clock is out and nothing is in flight. It also runs on a cancel; otherwise Busy would
    // stay true and OnGameEnd would keep waiting.
    const Finally landed([this] { --_flyCount; });
    _soundService->PlaySound(BlockersSoundType::ClockDamage);
    co_await _uiManager->Create<UI::IAddTimeView>()->Play(seconds, from, _timer->GetTimerViewPosition(), _ct);
    _timer->AddTime(seconds, _ct);
}

}
