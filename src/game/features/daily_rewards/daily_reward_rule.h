#pragma once

#include "game/services/analytics/analytics_types.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::DailyRewards {

/// The login calendar's popup on the main screen, when a reward is due.
class DailyRewardRule : public virtual Object {
public:
    virtual bool CanShowDailyReward() = 0;
    virtual Task<> TryShowDailyReward() = 0;
};

class IDailyRewardConfigService : public virtual Object {
public:
    virtual bool IsFeatureAvailable() const = 0;
};

class IDailyRewardProvider : public virtual Object {
public:
    virtual Task<> ShowDailyRewardPopup() = 0;
};

namespace DailyRewardSignals {
/// The month and the day count from 1.
struct PopupOpened {
    int MonthIndex = 0;
    int DayIndex = 0;
    Services::AnalyticsOpenType OpenType{};
};
}

}
