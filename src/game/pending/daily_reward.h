/*
 * Answers the daily reward's interfaces as a feature that is switched off: the checks return false
 * and the show calls return an empty task. One installer binds all three services and the popup's
 * signal.
 */
#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/daily_rewards/daily_reward_rule.h"

/// There is no login calendar yet: no reward is due.
namespace Pelagrin::Game::Features::DailyRewards {

class PendingDailyRewardRule final : public DailyRewardRule {
public:
    bool CanShowDailyReward() override { return false; }
    Task<> TryShowDailyReward() override { return {}; }
};

class PendingDailyRewardConfigService final : public IDailyRewardConfigService {
public:
    bool IsFeatureAvailable() const override { return false; }
};

class PendingDailyRewardProvider final : public IDailyRewardProvider {
public:
    Task<> ShowDailyRewardPopup() override { return {}; }
};

struct PendingDailyRewardInstaller {
    static void Install(Container& container) {
        InstallService<PendingDailyRewardRule>(container);
        InstallService<PendingDailyRewardConfigService>(container);
        InstallService<PendingDailyRewardProvider>(container);
        // The signal is installed with the services although none of these classes raises it.
        InstallSignalSync<DailyRewardSignals::PopupOpened>(container);
    }
};

}
