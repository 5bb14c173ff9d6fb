#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/shop/deal_view_data.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/streams.h"

/// There is no shop yet: nothing is on sale, and nothing was bought.
namespace Pelagrin::Game::Features::Shop {

class IShopService : public virtual Object {
public:
    virtual std::vector<Ref<DealViewData>> Products() const { return {}; }
};

class IShopConfig : public virtual Object {
public:
    ObservableValue<bool> HasStarterPackCounterLeft;

    /// While it is not, the coins counter is no button.
    virtual bool IsShopEnabled() const { return false; }
    virtual bool CanShowPackOffers() const { return false; }
    virtual bool IsStarterPackAvailable() const { return false; }
    virtual TimeSpan GetStarterPackLeftTimer() const { return {}; }
    /// What is left of a limited deal's stock.
    virtual int GetLeftCounter(const DealViewData&) { return 0; }
};

class INoAdsService : public virtual Object {
public:
    /// Whether a bought period without interstitials runs.
    virtual bool IsActive() const { return false; }
};

struct ShopResult {
    bool Purchased = false;
    Ref<DealViewData> Deal;
    std::optional<int> DiscountCoins;
};

class ShopViewController : public virtual Object {
public:
    virtual Task<ShopResult> ShowShop(CancellationToken, std::string sourceWindow, Services::AnalyticsOpenType,
                                      bool showBackground) {
        return FromResult(ShopResult{});
    }
};

class ShopControllerFactory : public virtual Object {
public:
    virtual Ref<ShopViewController> Create() { return New<ShopViewController>(); }
};

class IDailyShopReward : public virtual Object {
public:
    Event<> OnActiveRewardChecked;
    Event<> OnDailyRewardExpired;

    virtual bool HaveAvailableReward() { return false; }
};

class IDailyShopRewardAnalytics : public virtual Object {
public:
    virtual void TrackDailyRewardUnlocked() {}
};

struct ShopInstaller {
    static void Install(Container& container) {
        InstallService<IShopService>(container);
        InstallService<ShopControllerFactory>(container);
        InstallService<IDailyShopReward>(container);
        InstallService<IDailyShopRewardAnalytics>(container);
    }
};

}
