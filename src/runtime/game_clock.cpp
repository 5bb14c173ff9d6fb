#include "runtime/game_clock.h"

#include "runtime/diagnostics.h"
#include "runtime/json.h"
#include "runtime/preferences.h"

#include <algorithm>
#include <chrono>

namespace Pelagrin {

namespace {

/// A game's time more than this ahead of the device's clock comes from no clock that a player sets: the save is
/// damaged, and the device's clock is taken instead.
constexpr TimeSpan MostBehind = TimeSpan::FromDays(1000 * 366);
/// The save is told of the game's time at this pace while the clocks agree; at once when they part.
constexpr TimeSpan KeptEvery = TimeSpan::FromSeconds(10);
constexpr TimeSpan KeptNear = TimeSpan::FromSeconds(1);

struct Seen {
    DateTime Latest;
    TimeSpan DeviceBehind;
};

struct GameClockState {
    /// The real time let pass on the virtual clock.
    TimeSpan VirtualElapsed;
    bool Started = false;
    DateTime Latest;
    /// The device's clock and the real time at the latest reading.
    DateTime Device;
    TimeSpan Elapsed;
    std::optional<Seen> Kept;
} state;

std::optional<Seen> ReadKept() {
    if (!Preferences::HasKey(GameClock::Key))
        return std::nullopt;
    try {
        const Json kept = Json::Parse(Preferences::GetString(GameClock::Key));
        const Json* latest = kept.Find("Latest");
        const Json* behind = kept.Find("DeviceBehind");
        const std::optional<DateTime> date = latest ? DateTime::TryParse(latest->AsString()) : std::nullopt;
        const std::optional<TimeSpan> span = behind ? TimeSpan::TryParse(behind->AsString()) : std::nullopt;
        if (date && span && *span >= TimeSpan::Zero())
            return Seen{date->ToUniversalTime(), *span};
    } catch (const JsonError&) {
    }
    Diagnostics::Error(Diagnostics::Bounded(std::string("The game's time in the save is damaged, and the device's "
                                                        "clock is taken: ") +
                                            Preferences::GetString(GameClock::Key)));
    return std::nullopt;
}

void Keep() {
    const Seen now{state.Latest, state.Latest - Clock::UtcNow()};
    if (state.Kept && now.Latest - state.Kept->Latest < KeptEvery &&
        (now.DeviceBehind - state.Kept->DeviceBehind).Duration() < KeptNear)
        return;
    state.Kept = now;
    Json kept = Json::Object({{"Latest", now.Latest.ToString("o")}, {"DeviceBehind", now.DeviceBehind.ToString()}});
    Preferences::SetString(GameClock::Key, kept.Dump());
}

}

void GameClock::Elapse(TimeSpan span) {
    if (!Clock::IsVirtual())
        return;
    Clock::Advance(span);
    state.VirtualElapsed += span;
}

TimeSpan GameClock::Elapsed() {
    if (Clock::IsVirtual())
        return state.VirtualElapsed;
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return TimeSpan(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count() / 100);
}

DateTime GameClock::UtcNow() {
    const DateTime device = Clock::UtcNow();
    const TimeSpan elapsed = Elapsed();
    if (!state.Started)
        state = {.VirtualElapsed = state.VirtualElapsed,
                 .Started = true,
                 .Latest = device,
                 .Device = device,
                 .Elapsed = elapsed};
    const TimeSpan real = std::max(elapsed - state.Elapsed, TimeSpan::Zero());
    const TimeSpan moved = device - state.Device;
    // The device's clock, once it has caught up; before that the game's time runs on at the pace of real time. A clock
    // moved ahead that still stands behind the game's time was not set right: that is time spent, as when the game
    // was closed, and the game's time keeps its lead.
    if (device >= state.Latest + real)
        state.Latest = device;
    else
        state.Latest += std::max(real, moved);
    state.Device = device;
    state.Elapsed = elapsed;
    Keep();
    return state.Latest.WithKind(DateTimeKind::Utc);
}

TimeSpan GameClock::DeviceBehind() {
    return UtcNow() - Clock::UtcNow();
}

TimeSpan GameClock::PeriodLeft(DateTime start, DateTime end, DateTimeKind kind) {
    const DateTime game = UtcNow();
    const DateTime device = Clock::UtcNow();
    if (kind == DateTimeKind::Local)
        return PeriodLeft(start, end, game.ToLocalTime(), device.ToLocalTime());
    return PeriodLeft(start, end, game, device);
}

TimeSpan GameClock::PeriodLeft(DateTime start, DateTime end, DateTime gameNow, DateTime deviceNow) {
    // Before its start a period has not begun, whichever clock says so, and so no countdown is longer than it.
    for (const DateTime now : {gameNow, deviceNow}) {
        if (start <= now && now < end)
            return end - now;
    }
    return TimeSpan::Zero();
}

void GameClock::Resume() {
    const DateTime device = Clock::UtcNow();
    state = {.VirtualElapsed = state.VirtualElapsed,
             .Started = true,
             .Latest = device,
             .Device = device,
             .Elapsed = Elapsed()};
    std::optional<Seen> kept = ReadKept();
    if (kept && kept->Latest - device > MostBehind) {
        Diagnostics::Error("The game's time in the save stands " + std::to_string((kept->Latest - device).Days()) +
                           " days ahead of the device's clock: it is damaged, and the device's clock is taken.");
        kept.reset();
    }
    // A device's clock that has caught up with the time that the game last saw (set right while the game was closed)
    // is the time. One that stands behind it was set back, or set right after running ahead: the game's time goes on
    // from where it stood, or, when the device's clock has moved on since, as far ahead of it as it stood then.
    if (kept && kept->Latest > device)
        state.Latest = std::max(kept->Latest, device + kept->DeviceBehind);
    state.Kept = kept;
    Keep();
}

void GameClock::Reset() {
    state = {};
}

void GameClock::BeforeMove() {
    if (state.Started)
        UtcNow();
}

}
