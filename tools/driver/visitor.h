#pragma once

#include "runtime/date_time.h"
#include "runtime/random.h"

namespace Pelagrin {

class Driver;
class Watchdog;

/// A calm player outside the levels: answers whatever popup is up, now this way and now that, and presses on to play.
/// It fails the run when the game does not let it get there, which is what "a screen stops answering" means.
class Visitor {
public:
    Visitor(Driver& driver, Watchdog& watchdog, Random& random);

    /// Puts a newer version of the game in place, after the game has asked for it: a game too old for the player's
    /// account waits for that and nothing else.
    std::function<void()> InstallsUpdate;

    /// Goes on until a tile can be taken.
    void ReachTurn();
    /// Goes on until the condition holds.
    void Reach(const std::string& goal, const std::function<bool()>& condition);
    /// Taps the control that the path names, if it can be tapped.
    bool TryTap(std::string_view path);
    static bool CanTap(std::string_view path);

private:
    void Step();
    void WaitForHearts();

    Driver& _driver;
    Watchdog& _watchdog;
    Random& _random;
};

}
