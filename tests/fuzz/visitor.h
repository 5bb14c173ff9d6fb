#pragma once

#include "driver/driver.h"
#include "runtime/random.h"

namespace Pelagrin::Fuzz {

/// A player who knows no screen by heart, and so gets on with whatever state damaged data has left the game in.
class Visitor {
public:
    Visitor(Driver& driver, Random& random) : _driver(driver), _random(random) {}

    /// Taps on until a level takes a move. Throws when none ever does: the game is no longer usable.
    void ReachALevel();
    /// Taps free tiles, preferring those that match the row, and now and then uses a booster.
    void MakeMoves(int count);
    /// Taps any button but the one that plays.
    void LookAround(int taps);

private:
    void TapAButton(bool wantsToPlay);
    void Pause(double seconds);

    Driver& _driver;
    Random& _random;
};

}
