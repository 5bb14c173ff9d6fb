/*
 * Sorts footprints into a wrapping grid where each cell heads a linked list of entries, so that a
 * query walks just the lists under its own shape.
 */
#include "puzzle/field/covering.h"

namespace Mahjong::Field {

namespace {

constexpr float CellSize = 1.5f;

}

template <class Visit>
bool OverlapTest::AnyCellOf(const Rect& shape, Visit visit) {
    const auto cell = [](float coordinate) -> int64_t { return FloorToInt(coordinate / CellSize); };
    const int64_t left = cell(shape.X);
    const int64_t bottom = cell(shape.Y);
    // Limited to one full turn of the grid: 16 cells, or 24 units, already reach every column, and
    // more would visit them twice.
    const int64_t right = std::min(cell(shape.Max().x), left + Side - 1);
    const int64_t top = std::min(cell(shape.Max().y), bottom + Side - 1);
    for (int64_t y = bottom; y <= top; ++y) {
        for (int64_t x = left; x <= right; ++x) {
            // The mask wraps negative cells too: -1 and 15 both land on 15. The overlap test then
            // tells such distant tiles apart.
            if (visit((y & (Side - 1)) * Side + (x & (Side - 1))))
                return true;
        }
    }
    return false;
}

void OverlapTest::Add(const Rect& shape, int layer) {
    AnyCellOf(shape, [&](int64_t cell) {
        _entries.push_back({shape, layer, _firstOfCell[cell]});
        _firstOfCell[cell] = static_cast<int>(_entries.size()) - 1;
        return false;
    });
}

bool OverlapTest::Covers(const Rect& shape, int layer) const {
    return AnyCellOf(shape, [&](int64_t cell) {
        for (int index = _firstOfCell[cell]; index != None; index = _entries[index].Next) {
            if (_entries[index].Layer > layer && _entries[index].Shape.Overlaps(shape))
                return true;
        }
        return false;
    });
}

}
