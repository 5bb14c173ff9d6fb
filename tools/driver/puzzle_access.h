#pragma once

#include "puzzle/api/session.h"
#include "puzzle/chip/chip.h"
#include "runtime/container.h"

namespace Pelagrin {

class Driver;

/// The container of the level that is on the screen; empty when there is none.
Ref<Container> PuzzleSession();
/// That level's result as it stands; empty before its play has begun.
Ref<Mahjong::SessionResult> PuzzleResult();
/// Its tiles outside the slot row, highest layer first.
Mahjong::ChipList TilesOnField();
/// In pixels from the top left.
Vec2 TapPointOf(const Mahjong::IChip& tile);

/// Leaves what is running and starts the level, without tutorials. Returns once its first stage is built.
void StartLevel(Driver& driver, const std::string& name, const std::string& document);

}
