#pragma once

#include "runtime/math.h"

#include <optional>
#include <string>

namespace Pelagrin {

class Driver;

/// Leaves what is running for that level of the main sequence, counted from 1, as a player who has got that far would:
/// with its tutorial, and saving. Returns once its first stage is built.
void EnterLevel(Driver& driver, int number);

/// Plays to the end, using one booster after another, and watches what follows for three seconds.
void PlayWithBoosters(Driver& driver);

/// Leaves the level, and watches its rewards arrive.
void VisitMainScreen(Driver& driver);

/// From the first lesson to a player at level 10, on the main screen, whose story stands at that stage, with energy to
/// spare.
void ReachStage(Driver& driver, const std::string& stageId);

/// Where the open stage's first quest mark that the player can pay for takes a tap, if one shows.
std::optional<Vec2> AffordableMark();

/// Lets the stage's people greet the player, a tap at that point closing each line, until a mark can be paid for.
void GreetTheStage(Driver& driver, Vec2 tapPoint);

}
