/*
 * Declares the two services behind a purchase: one spreads a deal's rewards over the coin,
 * booster, life and no-ads services, the other holds one configuration container and hands out
 * references to its parts.
 */
#pragma once

#include "core/services/norva_config_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/shop/no_ads_service.h"
#include "game/features/shop/shop_transaction.h"
#include "puzzle/api/progress.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Shop {

// Does not remember which deals it has granted: a second call with the same deal grants its
// rewards again, so guarding against repeats is up to the caller.
class ShopTransaction final : public IShopTransaction {
public:
    /// A reward of a kind that a deal can't hold stops the grant there.
    void AddResources(const DealViewData& deal) override;

private:
    Inject<INoAdsService> _noAdsService;
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<ProgressSystem::IHealthProgress> _healthProgress;
    Inject<::Mahjong::API::IBoosterProgress> _boosterProgress;
};

class ShopConfigService final : public IShopConfigService {
public:
    ShopConfigService();

    const Core::Data::CascadeConfig& CascadeConfig() const override { return _config.CascadeConfig; }
    const Core::Data::DailyShopRewardConfig& DailyRewardConfig() const override { return _config.DailyRewardConfig; }
    const Core::Data::ChainOfferConfig& ChainOfferConfig() const override { return _config.ChainOfferConfig; }
    const Core::Data::LuckyCouponConfig& LuckyCouponConfig() const override { return _config.LuckyCouponConfig; }
    const Core::Data::StoreConfig& StoreConfig() const override { return _config.StoreConfig; }
    const Core::Data::StarterPackConfig& StarterPackConfig() const override { return _config.StarterPackConfig; }
    const Core::Data::TicketsSaleConfig& TicketsSaleConfig() const override { return _config.TicketsSaleConfig; }
    const Core::Data::EnergyOfferConfig& EnergyOfferConfig() const override { return _config.EnergyOfferConfig; }
    const Core::Data::InAppConfigsData& ComebackOfferConfig() const override { return _config.ComebackOfferConfig; }
    const Core::Data::InAppConfigsData& GetInAppConfiguration(int cascadeLevel) const override;

private:
    // Read in the constructor alone, to fill _config.
    Inject<Core::Services::INorvaConfigService> _norvaConfigService;
    // Assigned once, in the constructor. The getters return references into it, so a caller may
    // hold them only as long as this service lives.
    Core::Data::ShopConfigContainer _config;
};

}
