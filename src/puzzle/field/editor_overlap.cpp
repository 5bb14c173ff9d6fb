/*
 * Answers overlap questions for the level tools, over live tiles with shapes of their own and over
 * level records that share one footprint. Rectangles are compared pair by pair, without a grid. Of
 * these tests, the model's `Test` without a layer is the one whose answer depends on the order of
 * the list, and so on `Prepare`.
 */
#include "puzzle/field/editor_overlap.h"

namespace Mahjong::Field {

namespace {

/// Squared, so that a place within 1e-5 of another is the same place.
constexpr float SamePlace = 1e-10f;

bool HigherLayerFirst(int left, int right) {
    return left > right;
}

}

void EditorOverlapTest::Prepare() {
    // This reorders the field's live list itself. A missing tile counts as layer 0, and tiles of
    // one layer keep their order.
    if (_field)
        std::ranges::stable_sort(_field->Chips(), HigherLayerFirst,
                                 [](const Handle<IChip>& chip) { return chip ? chip->Layer() : 0; });
}

bool EditorOverlapTest::IsOverlap(const Handle<IChip>& chip, int layer) {
    // Kept even when there is no field or tile to test, so the form without a layer asks about
    // this one next.
    _testLayer = layer;
    if (!_field || !chip)
        return false;
    const Rect shape = chip->Shape();
    return std::ranges::any_of(_field->Chips(), [&](const Handle<IChip>& other) {
        return other && other != chip && !other->IgnoreOverlap && other->Layer() == layer &&
               other->Shape().Overlaps(shape);
    });
}

void ModelOverlapTest::Prepare() {
    std::ranges::stable_sort(_locations, HigherLayerFirst, &ChipLocation::Layer);
}

Rect ModelOverlapTest::RectOf(const ChipLocation& location) const {
    // The position is the centre: with no offset, a 2 by 2 footprint at (3, 4) spans 2 to 4 across
    // and 3 to 5 up.
    const Vec2 min = location.Position + _offset - _shape / 2.0f;
    return {min.x, min.y, _shape.x, _shape.y};
}

bool ModelOverlapTest::IsTested(const ChipLocation& candidate, const ChipLocation& tested) {
    const Vec2 apart = candidate.Position - tested.Position;
    return candidate.Layer == tested.Layer && apart.x * apart.x + apart.y * apart.y < SamePlace;
}

bool ModelOverlapTest::Test(const ChipLocation& location) const {
    const Rect shape = RectOf(location);
    for (const ChipLocation& other : _locations) {
        // Reaching the tested record ends the search, so after `Prepare` it is compared with
        // higher layers and with the earlier records of its own. A location that is not in the
        // list is compared with all of them.
        if (IsTested(other, location))
            return false;
        if (RectOf(other).Overlaps(shape))
            return true;
    }
    return false;
}

bool ModelOverlapTest::Test(const ChipLocation& location, int layer) const {
    const Rect shape = RectOf(location);
    return std::ranges::any_of(_locations, [&](const ChipLocation& other) {
        return other.Layer == layer && !IsTested(other, location) && RectOf(other).Overlaps(shape);
    });
}

}
