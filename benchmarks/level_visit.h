#pragma once

namespace Pelagrin {

class Driver;

/// Leaves what is running for that level of the main sequence, counted from 1, as a player who has got that far would:
/// with its tutorial, and saving. Returns once its first stage is built.
void EnterLevel(Driver& driver, int number);

/// Plays to the end, using one booster after another, and watches what follows for three seconds.
void PlayWithBoosters(Driver& driver);

/// Leaves the level, and watches its rewards arrive.
void VisitMainScreen(Driver& driver);

}
