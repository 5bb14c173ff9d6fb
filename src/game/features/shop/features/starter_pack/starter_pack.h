#pragma once

#include "game/features/shop/deal_view_data.h"
#include "game/features/shop/purchase_flow.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/container.h"
#include "runtime/date_time.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Services {
class IAnalyticsService;
}
namespace Pelagrin::Core::ViewSystem {
class IViewHolder;
}

namespace Pelagrin::Game::Features::Shop {

class IShopService;
class IShopConfig;
class IShopViewFactory;

/// The popup that sells the starter pack, with its stock and a countdown.
class IStarterPackView : public IPurchaseHost {
public:
    Event<> OnExpired;

    /// True to buy, false to leave.
    virtual Task<bool> AwaitPlayerInput() = 0;
    virtual void Setup(Ref<DealViewData> deal, TimeSpan leftTime) = 0;
    /// Ends a pending choice with false, and destroys the popup.
    virtual void ClosePopup() = 0;
};

/// One showing of the starter pack's popup, from opening to closing.
class StarterPackPopupController final : public Object {
public:
    static constexpr const char* SourceWindow = "Starter_pack";

    /// The last unit of the pack was bought.
    Event<> OnStarterPackBuyOut;

    /// False when the pack has no stock or no time left, and so was not shown.
    Task<bool> ShowStarterPack(Services::AnalyticsOpenType openType, CancellationToken ct);

private:
    void Close(const Handle<IStarterPackView>& view, const std::string& productId);
    void SetActiveGameplayRoot(bool isActive);

    Inject<IShopViewFactory> _shopViewFactory;
    Inject<IShopConfig> _shopConfig;
    Inject<Core::ViewSystem::IViewHolder> _viewHolder;
    Inject<IShopService> _shopService;
    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<Services::IContextAnalytics> _contextAnalytics;
    Inject<PurchaseFlow> _purchaseFlow;
};

class StarterPackFactory : public virtual Object {
public:
    Ref<StarterPackPopupController> Create() { return New<StarterPackPopupController>(); }
};

/// The popup, its button on the main screen and the rule that offers it.
void InstallStarterPack(Container& container);

}
