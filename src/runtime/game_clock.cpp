#include "runtime/game_clock.h"

#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "runtime/json.h"
#include "runtime/preferences.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>

#ifdef __linux__
#include <time.h>
#endif

namespace Pelagrin {

namespace {

/// A game's time more than this ahead of the device's clock comes from no clock that a player sets: the save is
/// damaged, and the device's clock is taken instead.
constexpr TimeSpan MostBehind = TimeSpan::FromDays(1000 * 366);
/// The save is told of the game's time at this pace while the clocks agree; at once when they part.
constexpr TimeSpan KeptEvery = TimeSpan::FromSeconds(10);
constexpr TimeSpan KeptNear = TimeSpan::FromSeconds(1);
/// Earlier versions read the device's clock for how far it stood behind a moment after the game's time, and so kept a
/// clock that agreed with it as a little less than not behind at all; a real clock moves on in that moment.
constexpr TimeSpan ReadingLag = TimeSpan::FromMinutes(1);
/// A time since the start of the device longer than this comes from no device's clock.
constexpr TimeSpan LongestRun = TimeSpan::FromDays(10 * 365);
/// How far short of the time kept a device's clock may stand after a start of the device and still be one set right:
/// as near as a player sets a clock by hand, to the minute.
constexpr TimeSpan NearlyRight = TimeSpan::FromMinutes(1);

struct Seen {
    DateTime Latest;
    TimeSpan DeviceBehind;
    /// The run of the device and its real time at that reading; a save from before they were kept has none.
    std::string Boot;
    TimeSpan Uptime;
};

struct GameClockState {
    /// The real time let pass on the virtual clock, and the name of its run.
    TimeSpan VirtualElapsed;
    std::string VirtualBoot;
    bool Started = false;
    bool Closed = false;
    DateTime Latest;
    /// The real time at the latest reading.
    TimeSpan Elapsed;
    std::optional<Seen> Kept;
} state;

/// Which run of the device the real time counts from: nothing where the system doesn't say.
std::string RealBoot() {
    static const std::string boot = [] {
#ifdef __linux__
        std::string id = Files::TryReadText("/proc/sys/kernel/random/boot_id").value_or("");
        std::erase_if(id, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        return id;
#else
        return std::string();
#endif
    }();
    return boot;
}

std::string Boot() {
    // No device runs for years on end; a tool that fakes the clocks shows the time since 1970 as the time since boot.
    // The run of the device is then unknown, as its real time is.
    if (!Clock::IsVirtual())
        return GameClock::Elapsed() < LongestRun ? RealBoot() : std::string();
    if (state.VirtualBoot.empty())
        state.VirtualBoot = Format("virtual {0}", std::random_device()());
    return state.VirtualBoot;
}

std::optional<Seen> ReadKept() {
    if (!Preferences::HasKey(GameClock::Key))
        return std::nullopt;
    try {
        const Json kept = Json::Parse(Preferences::GetString(GameClock::Key));
        const Json* latest = kept.Find("Latest");
        const Json* behind = kept.Find("DeviceBehind");
        const std::optional<DateTime> date = latest ? DateTime::TryParse(latest->AsString()) : std::nullopt;
        const std::optional<TimeSpan> span = behind ? TimeSpan::TryParse(behind->AsString()) : std::nullopt;
        if (date && span && *span >= -ReadingLag) {
            Seen seen{date->ToUniversalTime(), std::max(*span, TimeSpan::Zero()), {}, {}};
            const Json* boot = kept.Find("Boot");
            const Json* uptime = kept.Find("Uptime");
            const std::optional<TimeSpan> real = uptime ? TimeSpan::TryParse(uptime->AsString()) : std::nullopt;
            // Without the real time of the reading, the run it came from tells nothing.
            if (boot && boot->IsString() && real && *real >= TimeSpan::Zero()) {
                seen.Boot = boot->AsString();
                seen.Uptime = *real;
            }
            return seen;
        }
    } catch (const JsonError&) {
    }
    Diagnostics::Error(Diagnostics::Bounded(std::string("The game's time in the save is damaged, and the device's "
                                                        "clock is taken: ") +
                                            Preferences::GetString(GameClock::Key)));
    return std::nullopt;
}

/// Tells the save where the game's time stands, and how far behind it the device's clock stood at the same reading: a
/// later reading of a clock that agrees has moved on, and would stand ahead.
void Keep(DateTime device) {
    if (state.Closed)
        return;
    const Seen now{state.Latest, std::max(state.Latest - device, TimeSpan::Zero()), Boot(), state.Elapsed};
    if (state.Kept && now.Latest - state.Kept->Latest < KeptEvery &&
        (now.DeviceBehind - state.Kept->DeviceBehind).Duration() < KeptNear)
        return;
    state.Kept = now;
    Json kept = Json::Object({{"Latest", now.Latest.ToString("o")},
                              {"DeviceBehind", now.DeviceBehind.ToString()},
                              {"Boot", now.Boot},
                              {"Uptime", now.Uptime.ToString()}});
    Preferences::SetString(GameClock::Key, kept.Dump());
}

/// Where the game's time stands when the device has started again since the reading, with its clock behind the time
/// kept. The real time since is lost, and the device's clock tells one of two stories: it stood as far behind as it
/// did and moved on with the time the device was off, so the game's time goes on as far ahead of it as it stood; or
/// it was set right, or nearly, while the device was off, so the game's time stands where it was. The first, taken
/// wrongly, spends at once the time a clock set back has kept away (a year of events, the streak, the countdowns);
/// the second only stands still until the clock is set right, which then counts the time as before. So a clock
/// within a minute of the time kept is one set right, and further off, the story that asks less is taken: the clock
/// left set back when the device would have been off for less time than the clock, set right, would be short. On a
/// tie, and where the clock moved back further, the game's time stands where it was.
DateTime AfterStartOfDevice(const Seen& kept, DateTime device) {
    const TimeSpan clockShort = kept.Latest - device;
    const TimeSpan deviceOff = kept.DeviceBehind - clockShort;
    if (clockShort > NearlyRight && deviceOff >= TimeSpan::Zero() && deviceOff < clockShort)
        return device + kept.DeviceBehind;
    return kept.Latest;
}

/// Where the game's time stands, `real` after `latest`, with the device's clock at `device`: a move ahead of the
/// device's clock closes the gap first, and only what passes the game's time counts.
DateTime Later(DateTime latest, TimeSpan real, DateTime device) {
    return std::max(latest + std::max(real, TimeSpan::Zero()), device);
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
#ifdef __linux__
    // The time since boot, with the time the device slept: real time that a phone in a pocket lets pass.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return TimeSpan(std::int64_t{now.tv_sec} * TimeSpan::TicksPerSecond + now.tv_nsec / 100);
#endif
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return TimeSpan(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count() / 100);
}

namespace {

/// The game's time at that reading of the device's clock.
DateTime ReadAt(DateTime device) {
    const TimeSpan elapsed = GameClock::Elapsed();
    if (!state.Started) {
        state.Started = true;
        state.Latest = device;
        state.Elapsed = elapsed;
    }
    state.Latest = Later(state.Latest, elapsed - state.Elapsed, device);
    state.Elapsed = elapsed;
    Keep(device);
    return state.Latest.WithKind(DateTimeKind::Utc);
}

}

DateTime GameClock::UtcNow() {
    return ReadAt(Clock::UtcNow());
}

TimeSpan GameClock::DeviceBehind() {
    const DateTime device = Clock::UtcNow();
    return ReadAt(device) - device;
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
    const TimeSpan elapsed = Elapsed();
    state.Started = true;
    state.Closed = false;
    state.Latest = device;
    state.Elapsed = elapsed;
    std::optional<Seen> kept = ReadKept();
    if (kept && kept->Latest - device > MostBehind) {
        Diagnostics::Error("The game's time in the save stands " + std::to_string((kept->Latest - device).Days()) +
                           " days ahead of the device's clock: it is damaged, and the device's clock is taken.");
        kept.reset();
    }
    if (kept && !kept->Boot.empty() && kept->Boot == Boot() && kept->Uptime <= elapsed) {
        // The device has run on since: the real time while the game was closed is known.
        state.Latest = Later(kept->Latest, elapsed - kept->Uptime, device);
    } else if (kept && kept->Latest > device) {
        state.Latest = AfterStartOfDevice(*kept, device);
    }
    // The save learns at once which run of the device the game goes on in, and from where.
    state.Kept.reset();
    Keep(device);
}

void GameClock::Quit() {
    if (state.Started && !state.Closed) {
        // What the save was last told may be seconds old.
        state.Kept.reset();
        UtcNow();
    }
    state.Closed = true;
}

void GameClock::Reset() {
    state = {};
}

void GameClock::BeforeMove() {
    if (state.Started && !state.Closed)
        UtcNow();
}

}
