#pragma once

#include "runtime/enums.h"

namespace Pelagrin {

class Driver;

ENUM(PlayResult, won, lost, stuck);

constexpr double QuickestTap = 0.25;

/// Plays the level on the screen by real taps, without boosters, knowing only what a person would see. It stops when
/// the level is won or a last chance opens, and leaves the popup that follows alone.
PlayResult PlayLevel(Driver& driver, double secondsPerTap = QuickestTap);
/// The same, but it stops after so many moves, with no result while the level goes on.
std::optional<PlayResult> PlayMoves(Driver& driver, int moves, double secondsPerTap = QuickestTap);

}
