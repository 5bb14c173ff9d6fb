#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_view_controller.h"

/// There is no shop screen yet: nothing opens it, and its rules let nothing through.
namespace Pelagrin::Game::Features::Shop {

class PendingShopConfig final : public IShopConfig {
public:
    bool IsShopEnabled() const override { return false; }
    bool CanShowPackOffers() const override { return false; }
    bool IsDiscountAvailable() const override { return false; }
    void MarkDiscountUsed() override {}
    bool CouponHasBeenClaimed() const override { return false; }
    void MarkCouponExpired() override {}
    void RefreshCooldownForNextDiscount() override {}
    bool IsStarterPackAvailable() const override { return false; }
    TimeSpan GetStarterPackLeftTimer() const override { return {}; }
    int GetLeftCounter(const DealViewData&) override { return 0; }
    void MarkCounterOfferAsBough(const std::string&) override {}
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
        InstallService<PendingDailyShopReward>(container);
        InstallService<PendingDailyShopRewardAnalytics>(container);
    }
};

}
