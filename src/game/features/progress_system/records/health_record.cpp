/*
 * Connects the hearts to the save and to listeners. `Health` does the counting and the timing, and
 * its update event triggers the save, so the methods here that spend or add hearts do not save
 * themselves. They add the rules around it: free play during an unlimited period, and events for
 * hearts gained.
 */
#include "game/features/progress_system/records/health_record.h"

#include "core/services/ftue_config_service.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using Core::Data::HeartsRestoreType;

// The restore time is passed as a function, so the configuration is asked when the hearts need it
// and not during construction.
HealthProgress::HealthProgress()
    : ProgressRecord(Core::Data::ProgressType::Health),
      _health([this] { return _ftueConfigService->HealthRestoreTime(); }) {
    _health.OnHealthUpdated.Subscribe(this, [this] { SaveProgress(); });
    _health.OnHeartRegenerated.Subscribe(this, [this] {
        OnHeartsRestored.Invoke(HeartsRestoreType::AutomaticRecovery, 1);
        OnHealthIncreased.Invoke();
    });
}

// `outOfFreePeriod` is true once the period is over, the reverse of being unlimited.
HealthStatus HealthProgress::GetHealthStatus(bool notify) {
    const auto [hearts, timeToNext] = _health.GetHealthCount(notify);
    const auto [outOfFreePeriod, freeTimeLeft] = _health.OutOfFreePeriod();
    return {hearts, timeToNext, outOfFreePeriod, freeTimeLeft};
}

bool HealthProgress::UseHealth() {
    const bool isUnlimited = !_health.OutOfFreePeriod().first;
    // Play is allowed and no heart is spent, even with none left.
    if (isUnlimited)
        return true;
    if (!_health.IsHealthAvailable())
        return false;
    _health.UseHealth();
    return true;
}

void HealthProgress::AddHealth() {
    _health.AddHealth();
    OnHealthIncreased.Invoke();
}

void HealthProgress::AddHealth(int amount) {
    _health.AddHealth(amount);
    OnHealthIncreased.Invoke();
}

void HealthProgress::MakeFull(HeartsRestoreType restoreType) {
    _health.MakeFull();
    // Reports the full number, not the hearts gained: one missing heart still sends `MAX_HEALTH`.
    // `OnHealthIncreased` is not raised here.
    OnHeartsRestored.Invoke(restoreType, Health::MAX_HEALTH);
}

void HealthProgress::Take(const ProgressValue& data, bool notify) {
    HealthPersistentModel model = data.As<HealthPersistentModel>();
    // `TotalEnergy` holds the number of hearts, not the energy of the energy record.
    Mend(model.TotalEnergy, "the hearts", 0, Health::MAX_HEALTH);
    // The period was mended and logged where the hearts read it.
    if (_health.LoadPersistent(model, false))
        SaveWhenHeard(notify);
}

}
