/*
 * Interfaces through which reward features read and change their saved progress: energy ads, the
 * star box, mega boosters and the daily rewards. They hold no data themselves, and leave storage
 * to the classes that implement them.
 */
#pragma once

#include "game/features/progress_system/models/reward_models.h"

namespace Pelagrin::Game::Features::ProgressSystem {

class IEnergyAdsProgress : public virtual Object {
public:
    virtual bool IsTrialUsed() const = 0;
    virtual bool ButtonWasIntroduced() const = 0;
    virtual DateTime LastCollectedRewardDate() const = 0;
    virtual void SetTrialUsed(bool used) = 0;
    virtual void SetLastCollectedRewardDate(DateTime dateTime) = 0;
    virtual void SetButtonWasIntroduced(bool wasIntroduced) = 0;
};

class IStarBoxProgress : public virtual Object {
public:
    // Returned by value: changes to the result stay with the caller until they are handed to
    // PersistLevelsProgress.
    virtual StarBoxData GetStarsBoxProgress() const = 0;
    virtual bool IsAnalyticsPosted() const = 0;
    virtual void SetAnalyticsPosted(bool enabled) = 0;
    virtual void PersistLevelsProgress(const StarBoxData& data, bool notify) = 0;
};

class IMegaBoosterProgress : public virtual Object {
public:
    /// Changed in place, and written by `Save`.
    virtual MegaBoosterMap& Data() = 0;
    virtual void ClearData() = 0;
    virtual void Save() = 0;
};

class IDailyRewardProgress : public virtual Object {
public:
    virtual bool IsFirstTimeOpened() const = 0;
    virtual int GetDayIndex() const = 0;
    virtual int GetMonthIndex() const = 0;
    virtual DateTime GetLastClaimedDateTimeIndex() const = 0;
    /// Each of these two adds one.
    virtual void ImplementDayIndex() = 0;
    virtual void ImplementMonthIndex() = 0;
    // Sets the index outright, as starting the count again needs, since ImplementDayIndex only
    // moves it forward.
    virtual void SetDayIndex(int index) = 0;
    virtual void SetMonthIndex(int index) = 0;
    virtual void SetFirstTimeOpened(bool flag) = 0;
    virtual void SetLastClaimedDateTimeIndex(DateTime dateTime) = 0;
    virtual void ClearData() = 0;
};

// Apart from marking the migration as completed, this offers only reads: the old indices and date
// cannot be changed through it.
class IOldDailyRewardProgress : public virtual Object {
public:
    virtual void SetMigrationCompleted() = 0;
    virtual int GetDailyIndex() const = 0;
    /// True after `SetMigrationCompleted`.
    virtual bool NeedMigration() const = 0;
    virtual int GetMonthlyIndex() const = 0;
    virtual DateTime GetRewardCollectedDay() const = 0;
};

}
