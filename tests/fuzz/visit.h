#pragma once

#include "driver/driver.h"
#include "driver/visitor.h"
#include "driver/watchdog.h"

namespace Pelagrin::Fuzz {

/// One start of the game on damaged data. Errors may be logged, as long as the player gets on.
class Visit {
public:
    Visit(DriverOptions options, Random& random);

    /// Throws when there is no way to a turn: the game is no longer usable.
    void ReachTurn() { _visitor.ReachTurn(); }
    /// Takes free tiles, preferring those that match the row, and now and then uses a booster.
    void MakeMoves(int count);
    /// Answers popups until that control is there, and taps it.
    void Tap(const std::string& path);
    /// Taps controls at random.
    void LookAround(int taps);

    Driver Game;

private:
    void TakeATile();
    void Pause(double seconds);

    Random& _random;
    Watchdog _watchdog{Game};
    Visitor _visitor{Game, _watchdog, _random};
};

}
