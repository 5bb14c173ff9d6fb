#pragma once

#include "core/data/currency_data.h"
#include "game/features/progress_system/health.h"

namespace Pelagrin::Game::Features::ProgressSystem {

struct HealthStatus {
    int Hearts = 0;
    TimeSpan TimeToNextHeart;
    /// False while hearts are unlimited.
    bool OutOfFreePeriod = true;
    TimeSpan FreeTimeLeft;
};

class IHealthProgress : public virtual Object {
public:
    Event<Core::Data::HeartsRestoreType, int> OnHeartsRestored;
    Event<> OnHealthIncreased;

    virtual ProgressSystem::Health& Health() = 0;
    /// First brings back the hearts that have come due.
    virtual HealthStatus GetHealthStatus(bool notify) = 0;
    /// Starts unlimited hearts, or lengthens them.
    virtual void MakeFreePeriod(TimeSpan span) = 0;
    virtual HealthPersistentModel GetPersistent() = 0;
    virtual void ForceLoadHealth(bool notify) = 0;
    virtual void ForceSaveHealth(bool notify) = 0;
    /// Answers whether the player may play.
    virtual bool UseHealth() = 0;
    virtual void AddHealth() = 0;
    virtual void AddHealth(int amount) = 0;
    virtual void MakeFull(Core::Data::HeartsRestoreType restoreType) = 0;
    virtual void MakeZero() = 0;
    virtual bool HealthIsFull() const = 0;
};

}
