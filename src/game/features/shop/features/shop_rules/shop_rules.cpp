#include "game/features/shop/features/shop_rules/shop_rules.h"

#include <algorithm>

#include "core/services/ftue_config_service.h"
#include "puzzle/api/level_services.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Shop {

int ShopConfig::LevelNumber() const {
    return _levelNumberProvider->GetMahjongLevel() + 1;
}

// Above, not from: the shop service's own test lets the level itself through.
bool ShopConfig::IsShopEnabled() const {
    return LevelNumber() > _ftueConfigService->ShopAvailableAfterLevel();
}

bool ShopConfig::CanShowPackOffers() const {
    return LevelNumber() > _ftueConfigService->ShopPacksAfterLevel();
}

std::string ShopConfig::StockKey(const std::string& dealId) {
    if (dealId.size() < 2 || dealId[dealId.size() - 2] != '.')
        return dealId;
    return dealId.substr(0, dealId.size() - 2);
}

int ShopConfig::GetLeftCounter(const DealViewData& deal) {
    const std::string key = StockKey(deal.DealId);
    if (!Preferences::HasKey(key))
        Preferences::SetInt(key, deal.DefaultCounter);
    return Preferences::GetInt(key);
}

void ShopConfig::MarkCounterOfferAsBough(const std::string& dealId) {
    const std::string key = StockKey(dealId);
    Preferences::SetInt(key, std::max(0, Preferences::GetInt(key) - 1));
}

}
