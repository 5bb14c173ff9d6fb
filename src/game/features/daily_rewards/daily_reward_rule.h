#pragma once

#include "core/data/remote/rewards_config.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/task.h"

#include <memory>

namespace Pelagrin::Game::Features::DailyRewards {

using Core::Data::DailyRewardConfigData;
using Core::Data::DailyRewardData;

ENUM(DailyRewardCardStatus, Claimed = 0, Current = 1, Unavailable = 2);

/// The login calendar's popup on the main screen, when a reward is due.
class DailyRewardRule : public virtual Object {
public:
    /// Whether the calendar is open to the player and today's card can be claimed.
    virtual bool CanShowDailyReward() = 0;
    /// Opens the calendar when the feature is open to the player and a card can be claimed.
    virtual Task<> TryShowDailyReward() = 0;
};

/// The week of seven cards and the month of thirty claims, on the device's local clock.
class IDailyRewardService : public virtual Object {
public:
    static constexpr int WEEK_DAYS_COUNT = 7;
    static constexpr int MONTH_DAYS_COUNT = 30;

    /// The countdown to the next local midnight: whether it is over, and what is left.
    Event<bool, TimeSpan> OnTimerUpdated;

    int DaysCountInWeek() const { return WEEK_DAYS_COUNT; }
    int DaysCountInMonth() const { return MONTH_DAYS_COUNT; }

    /// May start the week again, when a whole day passed without a claim.
    virtual bool CanClaimReward() = 0;
    virtual DailyRewardCardStatus GetCardStatus(int index, int progressIndex) = 0;
    /// Ticks at once and then five times a second until `endDate`; disposing the group stops it.
    virtual void RunUpdateTimer(std::shared_ptr<DisposableGroup> group, DateTime endDate) = 0;
};

class IDailyRewardConfigService : public virtual Object {
public:
    virtual int UnlockAfterLevel() const = 0;
    virtual bool IsEnabledFeature() const = 0;
    virtual bool IsFeatureAvailable() const = 0;
    virtual std::vector<DailyRewardConfigData> GetDailyRewardConfig() const = 0;
};

class IDailyRewardProvider : public virtual Object {
public:
    /// Opens the calendar unless it is open already, and ends when it has closed.
    virtual Task<> ShowDailyRewardPopup() = 0;
};

/// What the developer console does to the calendar.
class IDailyRewardDebugService : public virtual Object {
public:
    Event<> OnClaimReward;
    Event<> OnResetProgress;
    Event<int> OnAddItems;

    void ClaimReward() { OnClaimReward.Invoke(); }
    void ResetProgress() { OnResetProgress.Invoke(); }
    /// Sets the month's count of claims.
    void AddItems(int count) { OnAddItems.Invoke(count); }
};

namespace DailyRewardSignals {
/// The month and the day count from 1.
struct PopupOpened {
    int MonthIndex = 0;
    int DayIndex = 0;
    Services::AnalyticsOpenType OpenType{};
};
/// A week card has `NumberOfProgress` 1, a month milestone 0.
struct RewardsCollected {
    int DayNumber = 0;
    int NumberOfProgress = 0;
    std::vector<Core::ResourceSystem::ResourceCase> Rewards;
};
}

struct DailyRewardInstaller {
    static void Install(Container& container);
};

}
