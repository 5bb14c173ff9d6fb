#pragma once

#include "runtime/game_clock.h"
#include "runtime/task.h"

namespace Pelagrin::Core::Network {

struct NetworkTime {
    /// The "now" of every timer: offers, events, hearts, cooldowns and daily rewards (GameClock).
    static DateTime GetLocalTime() { return GameClock::Now(); }
    static DateTime GetUtcTime() { return GameClock::UtcNow(); }
    /// A web server's UTC clock time, or the local time when none answers. Fails on a malformed date header.
    static Task<DateTime> GetInternetTime(bool isLocalTime);
};

}
