#pragma once

#include "core/data/remote/document_rules.h"
#include "puzzle/api/level_lists.h"

namespace Mahjong::API {

struct LevelSwapConditions {
    struct Group {
        std::string Name;
        bool IsPayer = false;
        int WinStreak = 0;
        int MinFails = 0;
        int MinBoosters = 0;
        int MinMoney = 0;
        FIELDS(Name, IsPayer, WinStreak, MinFails, MinBoosters, MinMoney);
    };
    std::vector<Group> Groups;
    FIELDS(Groups);
};

struct LevelSwapData {
    std::string Name;
    /// Counted from 1.
    int LevelNumber = 0;
    std::string ReplaceLevel;
    /// Uses its own conditions in place of the common ones.
    bool Override = false;
    std::optional<LevelSwapConditions> Conditions;
    FIELDS(Name, LevelNumber, ReplaceLevel, Override, Conditions);
};

struct MahjongLevelSwapConfig {
    /// Also switches the endless branch's swaps.
    bool IsEnabled = false;
    std::vector<LevelSwapData> ReplaceInfo;
    std::optional<LevelSwapConditions> SwapConditions;
    FIELDS(IsEnabled, ReplaceInfo, SwapConditions);
};

struct MultiLevelSwapData {
    std::string Name;
    /// The place within a group: 1 is its first level and 0 its last.
    int LevelNumber = 0;
    InfinityLevelInfo LevelInfo;
    bool Override = false;
    std::optional<LevelSwapConditions> Conditions;
    FIELDS(Name, LevelNumber, LevelInfo, Override, Conditions);
};

struct MahjongInfinityLevelSwapConfig {
    struct LevelGuid {
        std::string Level;
        FIELDS(Level);
    };
    std::vector<MultiLevelSwapData> ReplaceInfo;
    std::optional<LevelSwapConditions> SwapConditions;
    std::vector<LevelGuid> Levels;
    FIELDS(ReplaceInfo, SwapConditions, Levels);
};

struct LevelModifyCoefficient {
    struct Group {
        std::string Name;
        std::vector<int> Cohort;
        int StartAttempt = 0;
        FIELDS(Name, Cohort, StartAttempt);
    };
    std::vector<Group> Groups;
    FIELDS(Groups);
};

struct LevelModifyData {
    std::string Name;
    std::string TargetLevel;
    /// Uses its own coefficient in place of the common one.
    bool Override = false;
    LevelModifyCoefficient Coefficient;
    FIELDS(Name, TargetLevel, Override, Coefficient);
};

struct ModifyLevelConfig {
    bool IsEnabled = false;
    std::vector<LevelModifyData> ModifyData;
    LevelModifyCoefficient Coefficient;
    FIELDS(IsEnabled, ModifyData, Coefficient);
};

struct MahjongBoostersConfig {
    int GlovePrice = 0;
    int ShufflePrice = 0;
    int BombPrice = 0;
    int BoomerangPrice = 0;
    FIELDS(GlovePrice, ShufflePrice, BombPrice, BoomerangPrice);
};

struct MahjongAdsSlotConfig {
    bool IsFeatureEnabled = false;
    int StartLevel = 0;
    FIELDS(IsFeatureEnabled, StartLevel);
};

struct MahjongBubbleAdsConfig {
    bool IsFeatureEnabled = false;
    int RiseUpDurationTimePerSeconds = 0;
    int NonUserActivityDurationPerSeconds = 0;
    int CooldownDurationBetweenBubblesRiseUp = 0;
    int CooldownDurationBetweenBubbleUse = 0;
    int MaxUseCountPerSession = 0;
    FIELDS(IsFeatureEnabled, RiseUpDurationTimePerSeconds, NonUserActivityDurationPerSeconds,
           CooldownDurationBetweenBubblesRiseUp, CooldownDurationBetweenBubbleUse, MaxUseCountPerSession);
};

/// The remote document "mahjong_config".
struct MahjongConfigContainer {
    std::string VersionKey;
    ModifyLevelConfig ModifyLevels;
    MahjongLevelSwapConfig SwapLevels;
    MahjongBoostersConfig BoostersConfig;
    MahjongInfinityLevelSwapConfig InfinitySwapLevels;
    MahjongBubbleAdsConfig BubbleAdsConfig;
    std::optional<MahjongAdsSlotConfig> AdsSlotConfig;
    FIELDS(VersionKey, ModifyLevels, SwapLevels, BoostersConfig, InfinitySwapLevels, BubbleAdsConfig, AdsSlotConfig);

    /// Left out, the ads slot opens at its usual level. A level's change overrides nothing and scales nothing unless
    /// it says so.
    static Pelagrin::Core::Data::DocumentRules Rules() {
        return {.Optional = {"AdsSlotConfig", "Override", "Coefficient"},
                .Ranges = {Pelagrin::Core::Data::EnumRange<MechanicsTypes>("MechanicsTypes")}};
    }
    /// The version key names one of the puzzle's sets of levels and tutorials.
    void CheckRules() const;
};

class IMahjongConfigService : public virtual Object {
public:
    virtual std::string VersionKey() const = 0;
    virtual MahjongAdsSlotConfig AdsSlot() const = 0;
    virtual const ModifyLevelConfig& ModifyLevels() const = 0;
    virtual const MahjongLevelSwapConfig& SwapLevels() const = 0;
    virtual MahjongBubbleAdsConfig BubbleAdsConfig() const = 0;
    virtual const MahjongInfinityLevelSwapConfig& InfinitySwapLevels() const = 0;
    virtual int GetInternalBoosterPrice(BoosterType type) const = 0;
    virtual int GetInternalBoosterTutorialRewardCount(BoosterType type) const = 0;
    /// The price of a continue after so many earlier ones.
    virtual int GetLossPrice(int lossCount) const = 0;
    virtual int GetLevelReward(LevelDifficulty difficulty) const = 0;
};

}
