#pragma once

#include "puzzle/api/level_meta.h"

namespace Mahjong::API {

/// Every level of the game.
struct GlobalLevelContainer {
    std::vector<LevelMeta> levelInfos;
    FIELDS(levelInfos);

    /// Null when there is none.
    const LevelMeta* GetLevelInfoByGUID(std::string_view guid) const;
};

struct LevelConfig {
    std::string LevelGUID;
    FIELDS(LevelGUID);
};

/// The main branch, in play order.
struct LocalLevelContainer {
    std::vector<LevelConfig> LevelSequence;
    FIELDS(LevelSequence);
};

/// The kind of level wanted at one place of an endless group.
struct InfinityLevelInfo {
    API::GameModeType GameModeType = GameModeType::Classic;
    API::LevelDifficulty LevelDifficulty = LevelDifficulty::easy;
    std::vector<API::MechanicsTypes> MechanicsTypes;
    FIELDS(GameModeType, LevelDifficulty, MechanicsTypes);

    bool Matches(const LevelMeta& level) const;
};

struct InfinityMahjongConfig {
    /// How many of the main branch's first levels never come again.
    int MinMahjongLevel = 0;
    std::vector<InfinityLevelInfo> LevelsInfo;
    FIELDS(MinMahjongLevel, LevelsInfo);
};

}
