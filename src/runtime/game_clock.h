#pragma once

#include "runtime/date_time.h"

namespace Pelagrin {

/// What time it is for every timer of the game: hearts, free periods, offers, cooldowns, the calendar and the events.
/// It is the device's clock, except that it never goes back. A clock set back leaves the game's time where it stood,
/// running on at the pace of real time, until the device's clock has caught up; so a spend, a claim or an event counts
/// from no earlier than the latest time the game has seen, and setting the clock right changes nothing. A clock set
/// ahead counts as time spent, as time away would (nothing on the device can tell the two apart); set back again, the
/// game's time keeps the lead and runs on from it, so that every timer still pays once a real day and counts down at
/// the pace of real time: while it stands behind, the device's clock moving on (time passing while the game was
/// closed, or a clock moved ahead that does not reach the game's time) moves the game's time as far. The save keeps how
/// far the game's time stood ahead, so a restart goes on from there.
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
    /// Real time since some fixed moment: the system's steady clock, or the time let pass on the virtual one.
    static TimeSpan Elapsed();

    /// Takes up the game's time that the open save remembers. The game calls it when it opens a save; a clock that is
    /// moved to another start (Clock::UseVirtual, Clock::UseReal) starts it afresh.
    static void Resume();
    /// Starts afresh from the device's clock, forgetting what was seen.
    static void Reset();
    /// Clock::Advance calls it before it moves the clock, so that the game's time sees where the clock stood, however
    /// long ago it was last read. Once the game's time has been reset, nothing is read until the game starts again.
    static void BeforeMove();

    /// The preference that keeps the latest time seen, and how far the device's clock stood behind it.
    static constexpr const char* Key = "game_clock";
};

}
