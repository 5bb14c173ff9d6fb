#pragma once

#include "runtime/math.h"
#include "runtime/object.h"

namespace Mahjong::Field {

/// The covering rule: a tile is covered by one of a higher layer whose footprint shares some area with its own.
/// Footprints are kept in a grid, so a pass over the field costs in proportion to its tiles.
class OverlapTest {
public:
    void Add(const Rect& shape, int layer);
    bool Covers(const Rect& shape, int layer) const;

private:
    /// Cells repeat every `Side`, so any position has one.
    static constexpr int Side = 16;
    static constexpr int None = -1;

    struct Entry {
        Rect Shape;
        int Layer;
        int Next;
    };

    template <class Visit>
    static bool AnyCellOf(const Rect& shape, Visit visit);

    std::vector<int> _firstOfCell = std::vector<int>(Side * Side, None);
    std::vector<Entry> _entries;
};

}
