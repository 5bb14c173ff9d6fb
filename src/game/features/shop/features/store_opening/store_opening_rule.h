#pragma once

#include "game/features/shop/shop_config.h"
#include "game/screens/core/store_open_rule.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Services {
class IAnalyticsService;
class IContextAnalytics;
}
namespace Pelagrin {
class SignalBus;
}
namespace Pelagrin::Core::Solo {
class ISoloThread;
}

namespace Pelagrin::Game::Features::Shop {

class IShopViewFactory;

/// Opens the shop and flies what was bought to its counters; after the levels that the configuration names, it opens
/// by itself at its turn at the gate.
class ShopStoreOpenRule final : public Screens::Core::StoreOpenRule {
public:
    Task<bool> ShowStore(CancellationToken ct, std::string source, Services::AnalyticsOpenType type) override;
    Task<> ShowPurchaseTransaction(ShopResult result) override;
    bool CanForceShowStore() override;
    void TryForceShowShop(CancellationToken ct) override;

private:
    void ScheduleForcedStore(CancellationToken ct);
    Task<> ShowForcedStore(CancellationToken ct);

    Inject<IShopConfig> _shopConfig;
    Inject<Core::Solo::ISoloThread> _soloThread;
    Inject<ShopControllerFactory> _shopControllerFactory;
    Inject<IShopViewFactory> _shopViewFactory;
    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<Services::IContextAnalytics> _contextAnalytics;
    Inject<SignalBus> _signalBus;
};

}
