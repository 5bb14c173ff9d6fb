#pragma once

#include "puzzle/api/chip_types.h"
#include "puzzle/api/level.h"

namespace Mahjong::Builder {

/// Gives each look that a live event brings in to one type of the stage. The tiles keep their types.
class ReplaceRule {
public:
    static constexpr std::string_view REPLACEABLE_TYPE_NAME = "Turtle";

    ReplaceRule(std::vector<Ref<ChipTypeSO>> types, const GeneratorData& data, Ref<ChipsTypesCollection> collection)
        : _types(std::move(types)), _data(data), _collection(std::move(collection)) {}

    /// The given collection stays as it is.
    Ref<ChipsTypesCollection> ExecuteRule() const;

private:
    std::vector<std::string> CollectAvailableTypes() const;
    std::optional<std::string> GetCertainChipType(std::string_view look, const std::vector<std::string>& types) const;
    /// Nothing when the stage has only coins, clocks and fireworks.
    std::optional<std::string> GetRandomType() const;

    std::vector<Ref<ChipTypeSO>> _types;
    const GeneratorData& _data;
    Ref<ChipsTypesCollection> _collection;
};

/// Eases a level: in each stage, `coefficient` groups are dealt first, onto the top layers.
class LevelModifyRule {
public:
    LevelModifyRule(Ref<MahjongLevel> level, int coefficient) : _level(std::move(level)), _coefficient(coefficient) {}

    /// Changes the level in place.
    Ref<MahjongLevel> Modify() const;

private:
    void ModifyStage(MahjongStage& stage) const;

    Ref<MahjongLevel> _level;
    int _coefficient;
};

}
