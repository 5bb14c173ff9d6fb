/*
 * Opens the shop, on request or by itself, and afterwards flies what was bought. A forced showing
 * is first marked as done, then queued on the solo thread, and finally takes the same path through
 * `ShowStore` as a requested one. `ShopClosed` is fired before the flight starts, so listeners
 * hear of the closing while the rewards are still to come.
 */
#include "game/features/shop/features/store_opening/store_opening_rule.h"

#include "core/solo/solo_thread.h"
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

bool ShopStoreOpenRule::CanForceShowStore() {
    return _shopConfig->NeedToForceShowShopAfterLevel() || _shopConfig->NeedToForceShowShopOnStart();
}

void ShopStoreOpenRule::TryForceShowShop(CancellationToken ct) {
    if (_shopConfig->NeedToForceShowShopAfterLevel()) {
        // Saved before scheduling, so that the start check below already sees it: by the rule of
        // `IShopConfig`, a showing after a level rules out one on start in the same session.
        _shopConfig->SaveForceShownShopAfterLevel();
        ScheduleForcedStore(ct);
    }
    if (_shopConfig->NeedToForceShowShopOnStart()) {
        _shopConfig->HasForceShownShopOnStart = true;
        ScheduleForcedStore(ct);
    }
}

void ShopStoreOpenRule::ScheduleForcedStore(CancellationToken ct) {
    _analyticsService->TrackShopOpened(Services::AnalyticsOpenType::ForceOpened, "MainScreen_Coins",
                                       _contextAnalytics->GetProgressContext());
    // The captured `Ref` keeps this rule alive until its turn comes. The showing runs under the
    // token that the solo thread hands over.
    _soloThread->ScheduleSolo([self = Ref(this)](CancellationToken token) { return self->ShowForcedStore(token); }, ct);
}

Task<> ShopStoreOpenRule::ShowForcedStore(CancellationToken ct) {
    co_await ShowStore(ct, "MainScreen_Coins", Services::AnalyticsOpenType::ForceOpened);
}

Task<> ShopStoreOpenRule::ShowPurchaseTransaction(ShopResult result) {
    // A purchase without a deal has nothing to fly.
    if (!result.Purchased || !result.Deal)
        co_return;
    const Handle<IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
    if (flight)
        co_await flight->Setup(result.Deal, result.DiscountCoins.value_or(0), false);
}

}
