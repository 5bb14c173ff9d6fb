/*
 * Supplies config from plain members, drops analytics and scores events from the session result,
 * so that the puzzle runs without the game around it. The config's amounts ignore their arguments:
 * one booster price, one reward count, one loss price and one level reward hold for every type,
 * loss and difficulty. Nothing here calls another service.
 */
#pragma once

#include "puzzle/api/game_services.h"
#include "puzzle/api/remote_config.h"

/// Fixed answers in place of the game's services.
namespace Mahjong::Mock {

class MockMahjongConfigService : public IMahjongConfigService {
public:
    std::string VersionKey() const override { return _versionKey; }
    MahjongAdsSlotConfig AdsSlot() const override { return _adsSlotConfig; }
    // A reference into this object, as with the two swap configs, so a caller must not keep it
    // longer than the service lives.
    const ModifyLevelConfig& ModifyLevels() const override { return _modifyLevels; }
    const MahjongLevelSwapConfig& SwapLevels() const override { return _swapLevels; }
    MahjongBubbleAdsConfig BubbleAdsConfig() const override { return {false, 15, 3, 10, 0, 1}; }
    const MahjongInfinityLevelSwapConfig& InfinitySwapLevels() const override { return _infinitySwapLevels; }
    int GetInternalBoosterPrice(BoosterType type) const override { return _boosterPrice; }
    int GetInternalBoosterTutorialRewardCount(BoosterType type) const override { return _rewardCount; }
    int GetLossPrice(int lossCount) const override { return _lossPrice; }
    int GetLevelReward(LevelDifficulty difficulty) const override { return _levelReward; }

private:
    std::string _versionKey;
    MahjongLevelSwapConfig _swapLevels;
    ModifyLevelConfig _modifyLevels;
    // Works only together with _swapLevels: SwapLevelProvider checks that one's IsEnabled before
    // it looks at either branch.
    MahjongInfinityLevelSwapConfig _infinitySwapLevels;
    MahjongAdsSlotConfig _adsSlotConfig;
    // With no other value set, each amount is 0: boosters and losses cost nothing and levels pay
    // nothing.
    int _boosterPrice = 0;
    int _rewardCount = 0;
    int _lossPrice = 0;
    int _levelReward = 0;
    FIELDS(_versionKey, _swapLevels, _modifyLevels, _infinitySwapLevels, _adsSlotConfig, _boosterPrice, _rewardCount,
           _lossPrice, _levelReward);
};

class MockAnalyticService : public IMahjongAnalyticService {
public:
    void TrackRewardedOffer(const std::string& place) override {}
    void TrackLevelStarted(const SessionPayload& payload) override {}
    void TrackLevelCompleted(const SessionResult& result) override {}
    void TrackLevelFailed(const SessionResult& result) override {}
    void TrackChunkStarted(const SessionPayload& payload, const StageResult& stage) override {}
    void TrackChunkCompleted(const SessionPayload& payload, const StageResult& stage) override {}
    void TrackChunkFailed(const SessionPayload& payload, const StageResult& stage) override {}
    void TrackRewardOffer(const std::string& place) override {}
};

/// Scores the creatures caught, whatever the kind.
class MockSoloBasicEventScore : public ISoloBasicEventScoreService {
public:
    int GetScore(const SessionResult& result) override { return 0; }
    // Both the event and the flag are ignored: three entries in CollectedEntity give 3 for
    // whichever event is asked.
    int Score(Pelagrin::Core::Data::EventId, const SessionResult& result, bool) override {
        return Count(result.CollectedEntity);
    }
    Pelagrin::Core::Data::EventId StoredKind() const override { return {}; }
    std::string InfoBlockOf(Pelagrin::Core::Data::EventId) const override { return {}; }
};

}
