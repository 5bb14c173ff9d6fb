/*
 * Saves the hearts as a record and offers them to the game through `IHealthProgress`. The state
 * lives in one `Health` object, to which most methods pass straight on; those in the source file
 * add events or the rule of the free period.
 */
#pragma once

#include "game/features/progress_system/health_progress.h"
#include "game/features/progress_system/records/progress_record.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IFtueConfigService;
}

namespace Pelagrin::Game::Features::ProgressSystem {

class HealthProgress final : public ProgressRecord, public IHealthProgress {
public:
    HealthProgress();

    ProgressSystem::Health& Health() override { return _health; }
    HealthStatus GetHealthStatus(bool notify) override;
    /* For as long as the period lasts, `UseHealth` answers true without taking a heart. */
    void MakeFreePeriod(TimeSpan span) override { _health.MakeFreePeriod(span); }
    HealthPersistentModel GetPersistent() override { return _health.GetPersistent(); }
    void ForceLoadHealth(bool notify) override { _health.Load(notify); }
    void ForceSaveHealth(bool notify) override { _health.Save(notify); }
    bool UseHealth() override;
    void AddHealth() override;
    void AddHealth(int amount) override;
    void MakeFull(Core::Data::HeartsRestoreType restoreType) override;
    void MakeZero() override { _health.MakeZero(); }
    bool HealthIsFull() const override { return _health.IsFullHealth(); }

    /* Builds the data from the hearts' present state; the record keeps no second copy that could
       fall behind. */
    ProgressValue GetData() override { return ProgressValue(GetPersistent()); }
    void ClearData() override { _health.Reset(); }

private:
    void Take(const ProgressValue& data, bool notify) override;

    /* Declared before `_health`, whose restore-time function reads it, so it is built first and
       destroyed last. */
    InjectLazy<Core::Services::IFtueConfigService> _ftueConfigService;
    ProgressSystem::Health _health;
};

}
