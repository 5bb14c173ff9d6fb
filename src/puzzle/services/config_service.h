/*
 * Puts the puzzle's config behind one interface. The mahjong document is copied once when the
 * service is built, so its answers stay the same for the service's lifetime, while the values
 * taken from the ftue service are asked for again on each call.
 */
#pragma once

#include "core/services/ftue_config_service.h"
#include "core/services/norva_config_service.h"
#include "puzzle/api/remote_config.h"
#include "runtime/inject.h"

namespace Mahjong::Services {

/// The remote document "mahjong_config", with the puzzle's share of "ftue_config".
class MahjongConfigService : public IMahjongConfigService {
public:
    std::string VersionKey() const override { return _config.VersionKey; }
    MahjongAdsSlotConfig AdsSlot() const override;
    const ModifyLevelConfig& ModifyLevels() const override { return _config.ModifyLevels; }
    const MahjongLevelSwapConfig& SwapLevels() const override { return _config.SwapLevels; }
    MahjongBubbleAdsConfig BubbleAdsConfig() const override { return _config.BubbleAdsConfig; }
    const MahjongInfinityLevelSwapConfig& InfinitySwapLevels() const override { return _config.InfinitySwapLevels; }
    int GetInternalBoosterPrice(BoosterType type) const override;
    int GetInternalBoosterTutorialRewardCount(BoosterType type) const override;
    int GetLossPrice(int lossCount) const override;
    int GetLevelReward(LevelDifficulty difficulty) const override;

private:
    Inject<Core::Services::INorvaConfigService> _remoteConfig;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    // Members are initialised in the order declared, so _remoteConfig must stay above this line,
    // which already calls through it.
    const MahjongConfigContainer _config = _remoteConfig->GetMahjongConfig();
};

}
