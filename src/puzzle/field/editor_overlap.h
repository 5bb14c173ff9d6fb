#pragma once

#include "puzzle/api/level.h"
#include "puzzle/field/field.h"

namespace Mahjong::Field {

/// For the level tools: whether tiles of one layer stand on one another, which a playable stage never has.
class EditorOverlapTest {
public:
    /// The tiles to test against; a tile is never tested against itself.
    void SetField(Ref<IField> field) { _field = std::move(field); }
    /// The field's tiles, highest layer first, as the covering pass orders them.
    void Prepare();
    /// Whether another tile of `layer`, one that can cover, shares some area with this one.
    bool IsOverlap(const Handle<IChip>& chip, int layer);
    /// The same on the layer asked last.
    bool IsOverlap(const Handle<IChip>& chip) { return IsOverlap(chip, _testLayer); }

private:
    Ref<IField> _field;
    int _testLayer = 0;
};

/// For the level tools: the same questions over a level's records, where every tile has one footprint.
class ModelOverlapTest {
public:
    ModelOverlapTest(std::vector<ChipLocation> chipLocations, Vec2 shapeProperties, Vec2 offset)
        : _locations(std::move(chipLocations)), _shape(shapeProperties), _offset(offset) {}

    const std::vector<ChipLocation>& Field() const { return _locations; }
    void SetField(std::vector<ChipLocation> chipLocations) { _locations = std::move(chipLocations); }
    /// Highest layer first.
    void Prepare();
    /// Whether a record before the tested one shares some area with it, whatever its layer.
    bool Test(const ChipLocation& location) const;
    /// Whether another record of `layer` shares some area with the tested one.
    bool Test(const ChipLocation& location, int layer) const;

private:
    Rect RectOf(const ChipLocation& location) const;
    /// The record itself: the same layer, and the same place up to rounding.
    static bool IsTested(const ChipLocation& candidate, const ChipLocation& tested);

    std::vector<ChipLocation> _locations;
    Vec2 _shape;
    Vec2 _offset;
};

}
