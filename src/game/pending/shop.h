#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/features/shop/no_ads_service.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_view_controller.h"

/// There is no shop yet: nothing is on sale, and nothing was bought.
namespace Pelagrin::Game::Features::Shop {

class PendingShopService final : public IShopService {
public:
    std::vector<Ref<DealViewData>> Products() const override { return {}; }
};

class PendingShopConfig final : public IShopConfig {
public:
    bool IsShopEnabled() const override { return false; }
    bool CanShowPackOffers() const override { return false; }
    bool IsStarterPackAvailable() const override { return false; }
    TimeSpan GetStarterPackLeftTimer() const override { return {}; }
    int GetLeftCounter(const DealViewData&) override { return 0; }
};

class PendingNoAdsService final : public INoAdsService {
public:
    bool IsActive() const override { return false; }
};

class PendingShopViewController final : public ShopViewController {
public:
    Task<ShopResult> ShowShop(CancellationToken, std::string, Services::AnalyticsOpenType, bool) override {
        return FromResult(ShopResult{});
    }
};

class PendingShopControllerFactory final : public ShopControllerFactory {
public:
    Ref<ShopViewController> Create() override { return New<PendingShopViewController>(); }
};

class PendingDailyShopReward final : public IDailyShopReward {
public:
    bool HaveAvailableReward() override { return false; }
};

class PendingDailyShopRewardAnalytics final : public IDailyShopRewardAnalytics {
public:
    void TrackDailyRewardUnlocked() override {}
};

struct PendingShopInstaller {
    static void Install(Container& container) {
        InstallService<PendingShopService>(container);
        InstallService<PendingShopControllerFactory>(container);
        InstallService<PendingDailyShopReward>(container);
        InstallService<PendingDailyShopRewardAnalytics>(container);
    }
};

}
