/*
 * Answers config questions from two sources: booster prices and the ad slot come from the stored
 * _config, while tutorial rewards, loss prices and level rewards are asked of the ftue service on
 * each call. A booster type or difficulty without a case of its own gets a fixed number.
 */
#include "puzzle/services/config_service.h"

namespace Mahjong::Services {

MahjongAdsSlotConfig MahjongConfigService::AdsSlot() const {
    // Applies only when the config has no AdsSlotConfig at all; one that is present is taken
    // whole, with no merging of fields.
    return _config.AdsSlotConfig.value_or(MahjongAdsSlotConfig{.IsFeatureEnabled = true, .StartLevel = 10});
}

int MahjongConfigService::GetInternalBoosterPrice(BoosterType type) const {
    switch (type) {
    case BoosterType::Glove:
        return _config.BoostersConfig.GlovePrice;
    case BoosterType::Boomerang:
        return _config.BoostersConfig.BoomerangPrice;
    case BoosterType::Shuffle:
        return _config.BoostersConfig.ShufflePrice;
    case BoosterType::Bomb:
        return _config.BoostersConfig.BombPrice;
    default:
        return 1000;
    }
}

int MahjongConfigService::GetInternalBoosterTutorialRewardCount(BoosterType type) const {
    switch (type) {
    case BoosterType::Glove:
        return _ftueConfigService->StartGlove();
    case BoosterType::Boomerang:
        return _ftueConfigService->StartBoomerang();
    case BoosterType::Shuffle:
        return _ftueConfigService->StartShuffle();
    case BoosterType::Bomb:
        return _ftueConfigService->StartBomb();
    default:
        return 3;
    }
}

int MahjongConfigService::GetLossPrice(int lossCount) const {
    // Counts from 0: the first loss passes 0, and from 3 on the price stays the same.
    switch (lossCount) {
    case 0:
        return _ftueConfigService->MahjongFirstLossCost();
    case 1:
        return _ftueConfigService->MahjongSecondLossCost();
    case 2:
        return _ftueConfigService->MahjongThirdLossCost();
    default:
        return _ftueConfigService->MahjongFourthLossCost();
    }
}

int MahjongConfigService::GetLevelReward(LevelDifficulty difficulty) const {
    switch (difficulty) {
    case LevelDifficulty::easy:
        return _ftueConfigService->CountCoinsStandardLevel();
    case LevelDifficulty::normal:
        return _ftueConfigService->CountCoinsHardLevel();
    case LevelDifficulty::heavy:
        return _ftueConfigService->CountCoinsSuperHardLevel();
    default:
        // LevelDifficulty::bonus, which GetLevelDifficulty gives for MoneyCollecting levels, ends
        // up here.
        return 10;
    }
}

}
