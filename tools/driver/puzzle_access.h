#pragma once

#include "puzzle/api/session.h"
#include "puzzle/chip/chip.h"
#include "runtime/container.h"

namespace Pelagrin {

class Driver;
class HitTest;
struct VisibleNode;

inline constexpr std::array Boosters{Mahjong::BoosterType::Glove, Mahjong::BoosterType::Boomerang,
                                     Mahjong::BoosterType::Shuffle, Mahjong::BoosterType::Bomb};

/// Whether the whole game has got as far as its main screen or a level.
bool IsGameLoaded();
/// Over both branches.
int LevelsPassed();
/// Read from the save, because asking the record makes it announce itself.
int SavedHearts();
/// All that can be tapped, but for tiles.
std::vector<VisibleNode> TappableControls();

/// The container of the level that is on the screen; empty when there is none.
Ref<Container> PuzzleSession();
/// That level's result as it stands; empty before its play has begun.
Ref<Mahjong::SessionResult> PuzzleResult();
/// Its tiles outside the slot row, highest layer first.
Mahjong::ChipList TilesOnField();
/// Those of them that are uncovered and would hear a tap now: none between turns or under a popup.
Mahjong::ChipList TakeableTiles();
bool TapReaches(const HitTest& hits, const Mahjong::IChip& tile);
/// In pixels from the top left.
Vec2 TapPointOf(const Mahjong::IChip& tile);

/// Leaves what is running and starts the level, without tutorials. Returns once its first stage is built.
void StartLevel(Driver& driver, const std::string& name, const std::string& document);

}
