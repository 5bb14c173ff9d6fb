/*
 * Reports no daily reward and drops the analytics event for unlocking one.
 */
#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/shop/daily_shop_reward.h"

/// The shop has no daily reward yet: none is ever due.
namespace Pelagrin::Game::Features::Shop {

class PendingDailyShopReward final : public IDailyShopReward {
public:
    bool HaveAvailableReward() override { return false; }
};

class PendingDailyShopRewardAnalytics final : public IDailyShopRewardAnalytics {
public:
    void TrackDailyRewardUnlocked() override {}
};

// Binds the reward and its analytics together, so that code which injects either interface can be
// built while the reward itself is absent.
struct PendingShopInstaller {
    static void Install(Container& container) {
        InstallService<PendingDailyShopReward>(container);
        InstallService<PendingDailyShopRewardAnalytics>(container);
    }
};

}
