/*
 * Grants a bought deal's rewards and serves the shop's configuration: AddResources hands each
 * reward to the progress or service that keeps its kind, and ShopConfigService answers from the
 * configuration it took when it was made.
 */
#include "game/features/shop/core/shop_transaction.h"

#include <stdexcept>

namespace Pelagrin::Game::Features::Shop {

using Core::ResourceSystem::ResourceType;
using ::Mahjong::API::BoosterType;

void ShopTransaction::AddResources(const DealViewData& deal) {
    const std::string place = "iap_" + deal.DealId;
    for (const Core::Data::RewardViewData& reward : deal.Rewards) {
        // Checked before the switch, so a reward without an amount is passed over even when its
        // kind would throw below.
        if (reward.Amount <= 0)
            continue;
        switch (reward.Id) {
        case ResourceType::Coins:
            _coinProgress->AddCoins(reward.Amount, place);
            break;
        case ResourceType::Bombs:
            _boosterProgress->AddBoosterCount(BoosterType::Bomb, reward.Amount, place);
            break;
        case ResourceType::Boomerangs:
            _boosterProgress->AddBoosterCount(BoosterType::Boomerang, reward.Amount, place);
            break;
        case ResourceType::Gloves:
            _boosterProgress->AddBoosterCount(BoosterType::Glove, reward.Amount, place);
            break;
        case ResourceType::Shuffle:
            _boosterProgress->AddBoosterCount(BoosterType::Shuffle, reward.Amount, place);
            break;
        // Accepted without granting anything here. Without this case an avatar would reach the
        // default and throw, and the rewards after it in the list would not be granted.
        case ResourceType::Avatar:
            break;
        case ResourceType::NoAds:
            _noAdsService->Activate(reward.Amount);
            break;
        case ResourceType::FreeLives:
            // The amount counts minutes: 90 gives an hour and a half.
            _healthProgress->MakeFreePeriod(TimeSpan::FromMinutes(reward.Amount));
            break;
        default:
            throw std::out_of_range("A deal can't grant " + ToString(reward.Id));
        }
    }
}

ShopConfigService::ShopConfigService() {
    _config = _norvaConfigService->GetShopConfig();
}

// Levels 3 and 2 have lists of their own; any other value, such as 0, 1 or 7, gets the first
// cohort's.
const Core::Data::InAppConfigsData& ShopConfigService::GetInAppConfiguration(int cascadeLevel) const {
    if (cascadeLevel == 3)
        return _config.StoreConfig.ThirdCohortItems;
    if (cascadeLevel == 2)
        return _config.StoreConfig.SecondCohortItems;
    return _config.StoreConfig.FirstCohortItems;
}

}
