/*
 * Finds a level by its GUID and tests whether a level suits a place in an endless group.
 */
#include "puzzle/api/level_lists.h"

namespace Mahjong::API {

const LevelMeta* GlobalLevelContainer::GetLevelInfoByGUID(std::string_view guid) const {
    auto level = std::ranges::find(levelInfos, guid, &LevelMeta::GUID);
    return level == levelInfos.end() ? nullptr : &*level;
}

bool InfinityLevelInfo::Matches(const LevelMeta& level) const {
    // For these two modes the mode alone decides; difficulty and mechanics are ignored.
    if (GameModeType == GameModeType::MoneyCollecting || GameModeType == GameModeType::Timer)
        return level.GameModeType == GameModeType;
    // The order of mechanics does not matter but their number does: Ice, Grass matches Grass, Ice
    // but not Ice alone.
    return level.GameModeType == GameModeType::Classic && level.LevelDifficulty == LevelDifficulty &&
           std::ranges::is_permutation(level.Mechanics, MechanicsTypes);
}

}
