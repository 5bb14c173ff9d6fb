#pragma once

#include "puzzle/api/mechanics_options.h"

namespace Mahjong::API {

/// A type that the level fixes for a tile.
struct AssignedType {
    std::string AssignedGUID;
    std::string Type;
    FIELDS(AssignedGUID, Type);
};

struct ChipLocation {
    Vec2 Position;
    int Layer = 0;
    std::optional<API::AssignedType> AssignedType;
    CardGUID CardGuid;
    FIELDS(Position, Layer, AssignedType, CardGuid);
};

struct LevelData {
    std::vector<ChipLocation> chipsLocations;
    FIELDS(chipsLocations);
};

/// From layer `Min` upwards. `Max` is a number of layers, not the number of a layer.
struct LayerRange {
    int Min = 0;
    int Max = 0;
    FIELDS(Min, Max);

    bool operator==(const LayerRange&) const = default;
};

/// Asks for `groups` triplets of one type. A smaller `priority` is dealt earlier.
struct ChipGroupProfile {
    std::string type;
    int groups = 0;
    LayerRange range;
    int priority = 0;
    FIELDS(type, groups, range, priority);
};

struct GeneratorData {
    std::vector<ChipGroupProfile> chips;
    std::vector<AssignedType> AssignedTypes;
    FIELDS(chips, AssignedTypes);
};

struct MahjongStage : virtual Object {
    LevelData Level;
    GeneratorData Generator;
    API::MechanicsOptions MechanicsOptions;
    FIELDS(Level, Generator, MechanicsOptions);
};

/// In seconds.
struct MahjongLevelOptions {
    int LevelTimeBySeconds = 0;
    int AdditionalTime = 0;
    int BonusTimeByTriplet = 0;
    FIELDS(LevelTimeBySeconds, AdditionalTime, BonusTimeByTriplet);
};

/// A level document.
struct MahjongLevel : virtual Object {
    std::string GUID;
    API::LevelDifficulty LevelDifficulty = LevelDifficulty::easy;
    GameModeType GameMode = GameModeType::Classic;
    MahjongLevelOptions LevelOptions;
    std::vector<Ref<MahjongStage>> Stages;
    FIELDS(GUID, LevelDifficulty, GameMode, LevelOptions, Stages);

    /// Throws JsonError.
    static Ref<MahjongLevel> Parse(std::string_view text);
};

}
