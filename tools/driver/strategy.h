#pragma once

#include <optional>
#include <vector>

namespace Pelagrin {

/// A position as a player sees it. Tiles that are wholly hidden are not in it.
struct SeenBoard {
    static constexpr int UnknownFace = -1;

    struct Tile {
        /// Equal numbers, from 0, are equal faces.
        int Face = UnknownFace;
        int Layer = 0;
        /// The indexes of the tiles that lie on it.
        std::vector<int> CoveredBy;
        /// Something other than a tile keeps it from being taken for now.
        bool Held = false;
        /// Taking it may loosen a blocker.
        bool BesideBlocker = false;
        /// A tile that can only be taken together with this one.
        std::optional<int> Partner;
    };

    std::vector<Tile> Tiles;
    std::vector<int> Row;
    int Slots = 7;
};

struct Choice {
    int Tile = 0;
    /// False for a gamble: no triplet is in sight.
    bool LeadsToTriplet = false;
};

/// The tile to take next, by a beam search over what is seen; none when no tile can be taken.
std::optional<Choice> ChooseTile(const SeenBoard& board);

}
