#pragma once

#include "runtime/date_time.h"

namespace Pelagrin {

/// What time it is for every timer of the game: hearts, free periods, offers, cooldowns, the calendar and the events.
/// It is the device's clock, except that it never goes back. A clock set back leaves the game's time where it stood,
/// running on at the pace of real time, until the device's clock has caught up; so a spend, a claim or an event counts
/// from no earlier than the latest time the game has seen. A move ahead closes that gap first, and only what passes
/// the game's time counts as time spent: setting the clock right, or nearly right, changes nothing. A clock set ahead
/// of the game's time counts as time spent, as time away would (nothing on the device can tell the two apart); set
/// back again, the game's time keeps the lead and runs on from it at the pace of real time. In short, the game's time
/// is the later of where it stood plus the real time since, and the device's clock.
///
/// The save keeps the latest time seen, the real time of that reading and which run of the device it came from, so
/// that a start goes on from there with the real time that passed while the game was closed. After the device has
/// started again, that real time is lost: a device's clock set right, or nearly, then counts nothing as spent, and one
/// that stayed set back goes on from as far behind the game's time as it stood.
class GameClock {
public:
    static DateTime UtcNow();
    static DateTime Now() { return UtcNow().ToLocalTime(); }
    /// How far the device's clock stands behind the game's time.
    static TimeSpan DeviceBehind();

    /// What a period bought from `start` to `end` (both in UTC, or both local as `kind` says) has left. On the game's
    /// time, as every timer; but bought time the player has not had is not taken away by a clock that ran ahead of it:
    /// while the device's clock, set back, stands inside the period again, the period goes on to its end. Nothing is
    /// left before the start.
    static TimeSpan PeriodLeft(DateTime start, DateTime end, DateTimeKind kind = DateTimeKind::Utc);
    /// The same, at the given game's and device's times.
    static TimeSpan PeriodLeft(DateTime start, DateTime end, DateTime gameNow, DateTime deviceNow);

    /// Lets time pass on the virtual clock (Clock::UseVirtual): the date and the real time move together, where
    /// Clock::Advance moves the date alone, as a player who sets the device's clock.
    static void Elapse(TimeSpan span);
    /// Real time since the device started: the time since boot, sleep included, or the time let pass on the virtual
    /// clock, which starts a run of a device of its own.
    static TimeSpan Elapsed();

    /// Takes up the game's time that the open save remembers. The game calls it when it opens a save; a clock that is
    /// moved to another start (Clock::UseVirtual, Clock::UseReal) starts it afresh.
    static void Resume();
    /// The game has quit: the save is told where the game's time stands, as a start after the device has started again
    /// goes on from there; nothing is read until the game starts again, while the device, and its real time, go on.
    static void Quit();
    /// Starts afresh from the device's clock, forgetting what was seen, as on a device that has just started.
    static void Reset();
    /// Clock::Advance calls it before it moves the clock, so that the game's time sees where the clock stood, however
    /// long ago it was last read. While the game is closed nothing is read.
    static void BeforeMove();

    /// The preference that keeps the latest time seen, how far the device's clock stood behind it, and the real time
    /// of that reading.
    static constexpr const char* Key = "game_clock";
};

}
