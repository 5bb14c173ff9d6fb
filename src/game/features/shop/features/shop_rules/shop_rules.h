#pragma once

#include "game/features/shop/shop_config.h"
#include "runtime/inject.h"

namespace Mahjong::API {
class ILevelNumberProvider;
}
namespace Pelagrin::Core::Services {
class IFtueConfigService;
}

namespace Pelagrin::Game::Features::Shop {

/// The player's side of the shop: from which level the shop and its packs open, and the stock of limited deals, kept
/// in the preferences. The lucky coupon and the starter pack give nothing until they come.
class ShopConfig final : public IShopConfig {
public:
    void Initialize() override {}
    bool IsShopEnabled() const override;
    bool CanShowPackOffers() const override;
    bool IsDiscountAvailable() const override { return false; }
    void MarkDiscountUsed() override {}
    bool CouponHasBeenClaimed() const override { return false; }
    void MarkCouponExpired() override {}
    void RefreshCooldownForNextDiscount() override {}
    bool IsStarterPackAvailable() const override { return false; }
    TimeSpan GetStarterPackLeftTimer() const override { return {}; }
    int GetLeftCounter(const DealViewData& deal) override;
    void MarkCounterOfferAsBough(const std::string& dealId) override;

    /// The id without its cohort's ending: "pack_1.2" keeps its stock under "pack_1".
    static std::string StockKey(const std::string& dealId);

private:
    int LevelNumber() const;

    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
};

}
