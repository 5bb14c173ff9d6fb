#include "blocker_scenario.h"
#include "puzzle/boosters/booster.h"

#include <set>

namespace Mahjong::Mechanics {
namespace {

using enum MechanicsTypes;

/// Presses that come within a few frames of each other, as an impatient player's do: boosters, tiles and bubbles.
class BoosterRaces : public BlockerScenario {
protected:
    enum class Press { Tile, Bubble, Glove, Boomerang, Shuffle, Bomb };

    static constexpr std::array Presses{Press::Tile,      Press::Bubble,  Press::Glove,
                                        Press::Boomerang, Press::Shuffle, Press::Bomb};

    static const char* NameOf(Press press) {
        constexpr std::array names{"tile", "bubble", "glove", "boomerang", "shuffle", "bomb"};
        return names[static_cast<size_t>(press)];
    }

    /// Six of each type. Each bubble holds the third and the fourth tile of a type, so a bomb that takes the first
    /// three of a type splits it.
    void BeginBoard() {
        _options = {};
        _options.BubbleOptions.Groups = {{Guids("a3 a4")}, {Guids("b3 b4")}, {Guids("c3 c4")},
                                         {Guids("d3 d4")}, {Guids("e3 e4")}, {Guids("f3 f4")}};
        Begin({BubbleGum}, {"a1 b1 c1 d1 e1 f1 / a2 a3 a4 b2 b3 b4 / c2 c3 c4 d2 d3 d4 / "
                            "e2 e3 e4 f2 f3 f4 / a5 b5 c5 d5 e5 f5 / a6 b6 c6 d6 e6 f6"});
    }

    static bool IsOver() {
        const Ref<SessionResult> result = PuzzleResult();
        return !result || result->ResultType != SessionResultType::None;
    }
    static bool IsCalm() {
        return IsOver() ||
               (InSession<IFieldManager>()->Input().IsPickPending() && !InSession<IChipCollector>()->MoveStateCheck());
    }
    /// Until every motion of both presses has ended.
    void Settle() {
        Await("the end of the presses", &IsCalm);
        _driver->Wait(1);
        Await("the end of the presses", &IsCalm);
    }

    /// The first uncovered tile on the board that a bubble holds, or that none does. A tile that a booster has taken
    /// may still be tapped where it stands.
    static Handle<IChip> FreeTile(bool inBubble) {
        if (inBubble) {
            for (const Ref<IBlocker>& bubble : InSession<BlockersLocator>()->GetBlockers(BubbleGum)) {
                for (const Handle<IChip>& tile : bubble->Targets()) {
                    if (tile && tile->OnField() && !tile->Overlap())
                        return tile;
                }
            }
            return nullptr;
        }
        for (const Handle<IChip>& tile : TilesOnField()) {
            if (tile->OnField() && !tile->Overlap() && !tile->IsBlocked)
                return tile;
        }
        return nullptr;
    }

    void Perform(Press press) {
        const Ref<IBoosterManager> boosters = InSession<IBoosterManager>();
        switch (press) {
        case Press::Tile:
        case Press::Bubble:
            if (const Handle<IChip> tile = FreeTile(press == Press::Bubble))
                _driver->TapAt(TapPointOf(*tile));
            return;
        case Press::Glove:
            boosters->TryActivate(BoosterType::Glove);
            return;
        case Press::Boomerang:
            boosters->TryActivate(BoosterType::Boomerang);
            return;
        case Press::Shuffle:
            boosters->TryActivate(BoosterType::Shuffle);
            return;
        case Press::Bomb:
            boosters->TryActivate(BoosterType::Bomb);
            return;
        }
    }

    /// The types whose tiles, on the board and in the slot row together, are not a whole number of triplets.
    static std::string Unmatched() {
        std::map<std::string, int> counts;
        std::set<const IChip*> seen;
        ChipList tiles = InSession<IFieldManager>()->Field()->Chips();
        for (const Handle<IChip>& tile : InSession<IChipCollector>()->Hand())
            tiles.push_back(tile);
        for (const Handle<IChip>& tile : tiles) {
            if (tile && seen.insert(tile.Get()).second)
                ++counts[tile->Type];
        }
        std::string unmatched;
        for (const auto& [type, count] : counts) {
            if (count % 3 != 0)
                unmatched += Format("{0} x{1}; ", type, count);
        }
        return unmatched;
    }

    /// A fresh board when the last one is over or too crowded for two more presses.
    void Prepare() {
        const auto ready = [] {
            return !IsOver() && Count(InSession<IChipCollector>()->Hand()) < 3 && FreeTile(true) && FreeTile(false);
        };
        if (!ready())
            BeginBoard();
        // The glove and the boomerang want something in the row.
        if (InSession<IChipCollector>()->Hand().empty()) {
            Perform(Press::Tile);
            Settle();
        }
    }
};

TEST_F(BoosterRaces, NoPairOfPressesAFewFramesApartLeavesATypeWithoutItsTriplets) {
    BeginBoard();
    for (const Press first : Presses) {
        for (const Press second : Presses) {
            if (first <= Press::Bubble && second <= Press::Bubble)
                continue;
            for (int frames = 0; frames <= 10; ++frames) {
                Prepare();
                Perform(first);
                _driver->RunFrames(frames);
                Perform(second);
                Settle();
                const std::string unmatched = IsOver() ? "" : Unmatched();
                ASSERT_EQ(unmatched, "") << NameOf(first) << ", then " << NameOf(second) << " " << frames
                                         << " frames later";
            }
        }
    }
}

}
}
