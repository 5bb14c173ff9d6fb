#include "game/features/shop/features/store_opening/store_opening_rule.h"

#include "game/features/shop/shop_signals.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/services/analytics/analytics_service.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::Shop {

Task<bool> ShopStoreOpenRule::ShowStore(CancellationToken ct, std::string source, Services::AnalyticsOpenType type) {
    const Ref<ShopViewController> shop = _shopControllerFactory->Create();
    const ShopResult result = co_await shop->ShowShop(ct, source, type, true);
    _analyticsService->TrackShopOpened(type, source, _contextAnalytics->GetProgressContext());
    _signalBus->Fire(ShopSignals::ShopClosed{});
    co_await ShowPurchaseTransaction(result);
    co_return result.Purchased;
}

Task<> ShopStoreOpenRule::ShowPurchaseTransaction(ShopResult result) {
    if (!result.Purchased || !result.Deal)
        co_return;
    const Handle<IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
    if (flight)
        co_await flight->Setup(result.Deal, result.DiscountCoins.value_or(0), false);
}

}
