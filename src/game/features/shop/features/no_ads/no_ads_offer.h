#pragma once

#include "game/features/shop/deal_view_data.h"
#include "game/features/shop/purchase_flow.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Services {
class IAnalyticsService;
}

namespace Pelagrin::Game::Features::Shop {

class IShopService;
class IShopConfig;
class IShopViewFactory;

/// The popup that sells the period without advertisements. While one runs, it counts down in place of its buy button.
class INoAdsOfferView : public IPurchaseHost {
public:
    /// True to buy, false to leave.
    virtual Task<bool> AwaitPlayerInput() = 0;
    virtual void Setup(Ref<DealViewData> noAdsOffer) = 0;
    virtual void ClosePopup() = 0;
};

class NoAdsOfferViewController final : public IDisposable {
public:
    static constexpr const char* SourceWindow = "no_ads_offer";

    /// The no-ads deal when it was bought: its days and coins are granted already.
    Task<Ref<DealViewData>> ShowNoAdsOffer(CancellationToken ct);
    void Dispose() override {}

private:
    Inject<IShopViewFactory> _shopViewFactory;
    Inject<IShopService> _shopService;
    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<PurchaseFlow> _purchaseFlow;
};

class NoAdsViewControllerFactory : public virtual Object {
public:
    Ref<NoAdsOfferViewController> Create() { return New<NoAdsOfferViewController>(); }
};

}
