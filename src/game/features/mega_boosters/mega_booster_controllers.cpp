/*
 * Holds the rules by which a mega booster is collected, charged and activated. The controllers of
 * one booster work on one shared saved record, and each change ends in an event, which the service
 * uses to save. Both charge controllers need all the parts to be open, and both add their time to
 * the same charger controller. The streak counts separately, and can change quietly through a
 * second event.
 */
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "runtime/game_clock.h"
#include "runtime/saturating.h"

#include <algorithm>

namespace Pelagrin::Game::Features::MegaBoosters {

// An empty list counts as open, since all_of is true for no elements; a booster without parts
// therefore passes this condition of the charges.
bool MegaBoosterPartsController::IsOpen() const {
    const std::vector<bool>& parts = GetPartsStatus();
    return std::all_of(parts.begin(), parts.end(), [](bool open) { return open; });
}

// Opens the first closed part and returns its index: with the parts open, closed, closed it
// returns 1. When none is closed the list stays as it is and the index is 0, so a caller that must
// tell the two apart asks IsOpen() first, as the migration rule does.
int MegaBoosterPartsController::OpenAndGetPartId(bool needIntroduceNewPart) {
    auto& puzzle = _data->PuzzleData;
    const auto closed = std::find(puzzle.AvailablePartsData.begin(), puzzle.AvailablePartsData.end(), false);
    const int index =
        closed == puzzle.AvailablePartsData.end() ? 0 : static_cast<int>(closed - puzzle.AvailablePartsData.begin());
    if (closed != puzzle.AvailablePartsData.end())
        *closed = true;
    puzzle.LastAvailablePart = index;
    puzzle.NeedIntroduceNewPart = needIntroduceNewPart;
    OnStatusChanged.Invoke();
    return index;
}

void MegaBoosterPartsController::MarkAsIntroduced() {
    _data->PuzzleData.NeedIntroduceNewPart = false;
    OnStatusChanged.Invoke();
}

void MegaBoosterPartsController::SetNotifyClaimed() {
    _data->PuzzleData.IsNotifyClaimed = true;
    OnStatusChanged.Invoke();
}

int MegaBoosterPartsController::OpenPartsCount() const {
    const std::vector<bool>& parts = GetPartsStatus();
    return static_cast<int>(std::count(parts.begin(), parts.end(), true));
}

MegaBoosterStreakController::MegaBoosterStreakController(Core::Data::StreakConfig config,
                                                         Ref<ProgressSystem::MegaBoosterData> data)
    : MegaBoosterRecordController(std::move(data)), _config(config) {
    // Sets the cached answer without an event, as nobody can have subscribed yet. From here on
    // only a change that is not quiet refreshes it, so after a quiet one it may lag behind
    // CanActivate().
    CachedCanActive = CanActivate();
}

bool MegaBoosterStreakController::CanActivate() const {
    return _data->StreakData.StreakCount >= _config.StreakCount;
}

// PrevStreakCount can go one past the target, and that extra step is what ends this state while
// the streak itself stays full.
bool MegaBoosterStreakController::IsStreak() const {
    const auto& streak = _data->StreakData;
    return streak.StreakCount >= 1 && streak.PrevStreakCount <= _config.StreakCount;
}

void MegaBoosterStreakController::GetProgress(int& currentProgress, int& targetProgress) const {
    currentProgress = _data->StreakData.StreakCount;
    targetProgress = _config.StreakCount;
}

// A quiet reset keeps the mark that the activation was shown; only an open one clears it, which
// lets the activation be shown again for the next streak.
void MegaBoosterStreakController::ResetStreak(bool quite) {
    auto& streak = _data->StreakData;
    streak.StreakCount = 0;
    streak.PrevStreakCount = 0;
    if (!quite)
        streak.ActivationShowedAtCurrentStreak = false;
    OnStatusUpdate(quite);
}

// Both counts rise together up to the target, then PrevStreakCount alone takes one more step. With
// a target of 3, the third call gives 3 and 3, the fourth 3 and 4, and the fifth changes nothing
// and raises no event.
void MegaBoosterStreakController::AddStreak(bool quite) {
    auto& streak = _data->StreakData;
    if (streak.StreakCount < _config.StreakCount) {
        ++streak.StreakCount;
        streak.PrevStreakCount = Saturating::Add(streak.PrevStreakCount, 1);
    } else if (streak.PrevStreakCount <= _config.StreakCount) {
        streak.PrevStreakCount = Saturating::Add(streak.PrevStreakCount, 1);
    } else {
        return;
    }
    OnStatusUpdate(quite);
}

void MegaBoosterStreakController::MarkActivationShownForCurrentStreak() {
    _data->StreakData.ActivationShowedAtCurrentStreak = true;
    OnStatusChanged.Invoke();
}

// Raises exactly one of the two events. The cache is refreshed before the open event, so that its
// listeners read the new value.
void MegaBoosterStreakController::OnStatusUpdate(bool quite) {
    if (quite) {
        OnStatusChangeQuite.Invoke();
        return;
    }
    CachedCanActive = CanActivate();
    OnStatusChanged.Invoke();
}

bool MegaBoosterChargerController::IsActivated() const {
    // On UTC, as every length of time; older saves hold local dates with their offsets, the same moments.
    return TimeBetween(GameClock::UtcNow(), _data->ChargerData.ActivationExpirationDate) >= TimeSpan::Zero();
}

void MegaBoosterChargerController::AddActivationTime(TimeSpan span) {
    DateTime& expiry = _data->ChargerData.ActivationExpirationDate;
    const DateTime now = GameClock::UtcNow();
    // A window still running is extended, and one that has run out starts again from now. At
    // 12:00, adding 15 minutes to an expiry of 12:30 gives 12:45, and to one of 11:00 gives 12:15.
    // The conversion keeps the stored date on UTC even if the save held a local one.
    expiry = (TimeBetween(expiry, now) > TimeSpan::Zero() ? now : expiry.ToUniversalTime()) + span;
    OnStatusChanged.Invoke();
}

LittleChargeController::LittleChargeController(Core::Data::LittleChargeConfig config,
                                               Ref<ProgressSystem::MegaBoosterData> data,
                                               Ref<MegaBoosterPartsController> parts,
                                               Ref<MegaBoosterChargerController> charger)
    : MegaBoosterRecordController(std::move(data)), _config(config), _parts(std::move(parts)),
      _charger(std::move(charger)) {}

// The stored date is when the charge is ready again, so it must lie in the past.
bool LittleChargeController::CanActivate() const {
    return TimeBetween(_data->LittleChargerData.ExpirationChargeDate, GameClock::UtcNow()) > TimeSpan::Zero() &&
           _parts->IsOpen();
}

bool LittleChargeController::TryActivate() {
    if (!CanActivate())
        return false;
    // The charger raises its event in here, while the record still has the old reload date; the
    // event at the end gets the new date saved. The reload runs from the activation, not from the
    // end of the window it bought.
    _charger->AddActivationTime(TimeSpan::FromMinutes(_config.ActivationTimePerMinutes));
    _data->LittleChargerData.ExpirationChargeDate =
        GameClock::UtcNow() + TimeSpan::FromMinutes(_config.ChargeReloadTimePerMinutes);
    OnStatusChanged.Invoke();
    return true;
}

BigChargeController::BigChargeController(Core::Data::BigChargeConfig config, Ref<ProgressSystem::MegaBoosterData> data,
                                         Ref<MegaBoosterPartsController> parts,
                                         Ref<MegaBoosterChargerController> charger,
                                         Ref<ProgressSystem::IEnergyProgress> energy)
    : MegaBoosterRecordController(std::move(data)), _config(config), _parts(std::move(parts)),
      _charger(std::move(charger)), _energy(std::move(energy)) {}

bool BigChargeController::CanActivate() const {
    return _parts->IsOpen() &&
           (_energy->GetEnergy() >= _config.ActivationCostInEnergyPoints || _data->BigChargerData.ChargersCount >= 1);
}

bool BigChargeController::TryActivate() {
    if (!CanActivate())
        return false;
    // A stored charge is spent before any energy. With 3 charges, 50 energy and a cost of 20, the
    // activation leaves 2 charges and all 50 energy; only at 0 charges would the energy drop to
    // 30.
    int& stored = _data->BigChargerData.ChargersCount;
    if (stored < 1) {
        if (_energy->GetEnergy() < _config.ActivationCostInEnergyPoints)
            return false;
        _energy->RemoveEnergy(_config.ActivationCostInEnergyPoints);
    } else {
        --stored;
    }
    // The price is paid before the time is added, so the save that the charger's event triggers
    // already holds both.
    _charger->AddActivationTime(TimeSpan::FromMinutes(_config.ActivationTimePerMinutes));
    OnStatusChanged.Invoke();
    return true;
}

void MegaBoosterTutorialController::SetCollectingInfoPanelWasShown(bool shown) {
    Changed(_data->TutorialData.CollectingInfoPanelWasShown, shown);
}

void MegaBoosterTutorialController::SetStreakInfoPanelWasShown(bool shown) {
    Changed(_data->TutorialData.StreakInfoPanelWasShown, shown);
}

void MegaBoosterTutorialController::SetHintFirstPartOfBoosterWasShown(bool shown) {
    Changed(_data->TutorialData.HintFirstPartOfBoosterWasShown, shown);
}

// Writes straight into the shared record, and raises the event even if the value is the same as
// before.
void MegaBoosterTutorialController::Changed(bool& field, bool value) {
    field = value;
    OnStatusChanged.Invoke();
}

}
