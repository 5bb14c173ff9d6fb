#pragma once

#include "puzzle/api/level_types.h"
#include "runtime/serialization.h"
#include "runtime/task.h"

namespace Mahjong::API {

struct MahjongLevel;

/// An entry of the level list.
struct LevelMeta {
    std::string Name;
    std::string GUID;
    /// Of the level's document, under assets/.
    std::string Path;
    int ChipsCount = 0;
    API::LevelDifficulty LevelDifficulty = LevelDifficulty::easy;
    API::GameModeType GameModeType = GameModeType::Classic;
    std::vector<MechanicsTypes> Mechanics;
    FIELDS(Name, GUID, Path, ChipsCount, LevelDifficulty, GameModeType, Mechanics);
};

class ILevelLoader : public virtual Object {
public:
    virtual LoadStatus Status() const = 0;
    virtual Task<Ref<MahjongLevel>> Load() = 0;
};

/// The level to play, after the swap and modify rules.
struct LevelResult {
    API::LevelMeta LevelMeta;
    Ref<ILevelLoader> LevelLoader;
    bool HasSwap = false;
    /// How much the modify rule eased the level; 0 when it did not.
    int LuckyCoefficient = 0;
    /// A document that a tool has started in the current level's place. It is played without tutorials.
    bool IsTrial = false;
};

}
