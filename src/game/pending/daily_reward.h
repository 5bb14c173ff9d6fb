#pragma once

#include "core/extensions/container_extensions.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/task.h"

/// There is no login calendar yet: no reward is due.
namespace Pelagrin::Game::Features::DailyRewards {

class DailyRewardRule : public virtual Object {
public:
    virtual bool CanShowDailyReward() { return false; }
    virtual Task<> TryShowDailyReward() { return {}; }
};

class IDailyRewardConfigService : public virtual Object {
public:
    virtual bool IsFeatureAvailable() const { return false; }
};

class IDailyRewardProvider : public virtual Object {
public:
    virtual Task<> ShowDailyRewardPopup() { return {}; }
};

namespace DailyRewardSignals {
/// The month and the day count from 1.
struct PopupOpened {
    int MonthIndex = 0;
    int DayIndex = 0;
    Services::AnalyticsOpenType OpenType{};
};
}

struct DailyRewardInstaller {
    static void Install(Container& container) {
        InstallService<DailyRewardRule>(container);
        InstallService<IDailyRewardConfigService>(container);
        InstallService<IDailyRewardProvider>(container);
        InstallSignalSync<DailyRewardSignals::PopupOpened>(container);
    }
};

}
