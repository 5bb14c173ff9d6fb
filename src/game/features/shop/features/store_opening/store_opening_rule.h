#pragma once

#include "game/screens/core/store_open_rule.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Services {
class IAnalyticsService;
class IContextAnalytics;
}
namespace Pelagrin {
class SignalBus;
}

namespace Pelagrin::Game::Features::Shop {

class IShopViewFactory;

/// Opens the shop and flies what was bought to its counters. The shop is not shown by itself after levels yet.
class ShopStoreOpenRule final : public Screens::Core::StoreOpenRule {
public:
    Task<bool> ShowStore(CancellationToken ct, std::string source, Services::AnalyticsOpenType type) override;
    Task<> ShowPurchaseTransaction(ShopResult result) override;
    bool CanForceShowStore() override { return false; }
    void TryForceShowShop(CancellationToken) override {}

private:
    Inject<ShopControllerFactory> _shopControllerFactory;
    Inject<IShopViewFactory> _shopViewFactory;
    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<Services::IContextAnalytics> _contextAnalytics;
    Inject<SignalBus> _signalBus;
};

}
