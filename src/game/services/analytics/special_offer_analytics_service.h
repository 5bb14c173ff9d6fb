/*
 * Declares the start-up task that reports special offers, together with the installer that binds
 * it. The bootstrap runs InitializeAsync, and one subscription may remain active afterwards until
 * it fires or the service is disposed.
 */
#pragma once

#include "core/fsm/bootstrap.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "game/services/analytics/feature_analytics.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Services {

/// Reports at start-up which offers are on sale, and later that the starter pack has sold out.
class SpecialOfferAnalyticsService final : public FeatureAnalytics, public Core::FSM::IBootstrap, public IDisposable {
public:
    int Order() const override { return 4; }
    Task<> InitializeAsync() override;
    void Dispose() override { _specialOfferUnavailable.Dispose(); }

private:
    void TrackSpecialOffer(const Features::Shop::DealViewData* starterPack);
    void TrackSpecialOfferUnavailable(const std::string& dealId);

    Inject<Features::Shop::IShopService> _shopService;
    Inject<Features::Shop::IShopConfig> _shopConfig;
    // Stays empty if there is no starter pack or its stock was already used up at start-up.
    Subscription _specialOfferUnavailable;
};

struct SpecialOfferInstaller {
    static void Install(Container& container) { container.Bind<SpecialOfferAnalyticsService>(); }
};

}
