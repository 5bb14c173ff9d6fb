/*
 * Looks for the starter pack among the shop's products at start-up, reports whether it is on sale,
 * and then waits for its stock to change. The second report is prepared only if the pack was
 * found.
 */
#include "game/services/analytics/special_offer_analytics_service.h"

#include "game/installers/installer_registry.h"
#include <algorithm>

namespace Pelagrin::Game::Services {

using Features::Shop::DealViewData;

Task<> SpecialOfferAnalyticsService::InitializeAsync() {
    const std::vector<Ref<DealViewData>> products = _shopService->Products();
    const auto found = std::ranges::find_if(products, [](const auto& deal) { return deal->IsStarterPack; });
    // The raw pointer is valid only while `products` holds the deal, so the later report gets a
    // copy of the ID instead.
    const DealViewData* starterPack = found == products.end() ? nullptr : found->Get();
    TrackSpecialOffer(starterPack);
    if (starterPack)
        TrackSpecialOfferUnavailable(starterPack->DealId);
    return {};
}

void SpecialOfferAnalyticsService::TrackSpecialOffer(const DealViewData* starterPack) {
    // The null check must come first, as the next condition dereferences the pack. The event is
    // sent whether or not the pack is on sale.
    const bool isOnSale = starterPack && _shopConfig->GetLeftCounter(*starterPack) > 0 &&
                          _shopConfig->IsStarterPackAvailable() &&
                          _shopConfig->GetStarterPackLeftTimer() > TimeSpan::Zero();
    _analyticsService->TrackOffers(isOnSale ? "starter_pack" : "", GetContext());
}

void SpecialOfferAnalyticsService::TrackSpecialOfferUnavailable(const std::string& dealId) {
    ObservableValue<bool>& inStock = _shopConfig->HasStarterPackCounterLeft;
    // With no stock left at start-up there is no sale to wait for.
    if (!inStock.Value())
        return;
    // The context is captured now, so the later event describes the progress at start-up, not at
    // the purchase.
    _specialOfferUnavailable = inStock.OnChanged.Subscribe(this, [this, dealId, startUpContext = GetContext()] {
        _analyticsService->TrackOfferUnavailable(OfferUnavailableReason::Bought, dealId, startUpContext);
        // Ending the subscription limits the report to one. It comes last because the captured
        // values are used above.
        Dispose();
    });
}

REGISTER_INSTALLER(Features, SpecialOfferInstaller);

}
