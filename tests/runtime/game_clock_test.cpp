#include "runtime/game_clock.h"

#include "runtime/diagnostics.h"
#include "runtime/json.h"
#include "runtime/preferences.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Pelagrin {

// Failures name the times, not their bytes.
inline void PrintTo(const TimeSpan& span, std::ostream* out) {
    *out << span.ToString();
}
inline void PrintTo(const DateTime& date, std::ostream* out) {
    *out << date.ToString("o");
}

namespace {

const DateTime Start(2026, 1, 14, 10, 0, 0, DateTimeKind::Utc);
constexpr TimeSpan Second = TimeSpan(0, 0, 1);
constexpr TimeSpan Moment = TimeSpan(0, 0, 10);
constexpr TimeSpan Minute = TimeSpan(0, 1, 0);
constexpr TimeSpan Hour = TimeSpan(1, 0, 0);
constexpr TimeSpan Day = TimeSpan(1, 0, 0, 0);
constexpr TimeSpan Year = TimeSpan(365, 0, 0, 0);

class TheGamesTime : public testing::Test {
protected:
    void SetUp() override {
        Preferences::OpenInMemory();
        Clock::UseVirtual(Start);
    }
    void TearDown() override {
        Clock::UseReal();
        Preferences::OpenInMemory();
    }

    /// Real time passes, the device's clock with it, and the running game reads the time, as every frame does.
    static void Pass(TimeSpan span) {
        GameClock::Elapse(span);
        GameClock::UtcNow();
    }
    /// The player sets the device's clock under the running game.
    static void Move(TimeSpan span) {
        Clock::Advance(span);
        GameClock::UtcNow();
    }
    /// The game quits and starts again on the same save after `away` of real time, during which the clock was moved.
    static void Restart(TimeSpan away = {}, TimeSpan moved = {}) {
        GameClock::Quit();
        Clock::Advance(moved);
        GameClock::Elapse(away);
        GameClock::Resume();
    }
    /// The same, with the device started again while the game was closed: the real time since is lost.
    static void Reboot(TimeSpan away = {}, TimeSpan moved = {}) {
        GameClock::Reset();
        Clock::Advance(moved);
        GameClock::Elapse(away);
        GameClock::Resume();
    }
    /// The game's time against the start, and against the real time that has passed.
    static TimeSpan Game() { return GameClock::UtcNow() - Start; }
};

// Each run: what the player does to the clock and to the game, then where the game's time stands from the start and
// how far the device's clock stands behind it; a restart, and one of the device, keep both.
TEST_F(TheGamesTime, NeverGoesBackRunsAtThePaceOfRealTimeAndCatchesUpWithAClockSetRight) {
    struct Case {
        const char* Name;
        std::function<void()> Steps;
        TimeSpan Expected;
        TimeSpan Behind;
    };
    const Case cases[] = {
        {"a clock set back stands where it stood, and runs on",
         [] {
             Move(-Day);
             Pass(Hour);
         },
         Hour, Day},
        {"set right again, it is the device's",
         [] {
             Move(-Day);
             Pass(Hour);
             Move(Day);
             Pass(Hour);
         },
         Hour * 2,
         {}},
        {"back a day, then ahead a day",
         [] {
             Move(-Day);
             Pass(Moment);
             Move(Day);
         },
         Moment,
         {}},
        {"back a day, then ahead a day less a minute: the move closes the gap, and nothing passes",
         [] {
             Move(-Day);
             Pass(Moment);
             Move(Day - Minute);
         },
         Moment, Minute},
        {"back a year, then ahead a year less a minute",
         [] {
             Move(-Year);
             Pass(Moment);
             Move(Year - Minute);
         },
         Moment, Minute},
        {"set to 1970 and back",
         [] {
             Move(DateTime(1970, 1, 1) - Start);
             Pass(Hour);
             Move(Start - DateTime(1970, 1, 1));
         },
         Hour,
         {}},
        {"with the game's time 14 minutes ahead, back a year and right, then to 1970 and right",
         [] {
             Move(Minute * 14);
             Move(-Minute * 14);
             Move(-Year);
             Move(Year);
             const TimeSpan to1970 = DateTime(1970, 1, 1) - Clock::UtcNow();
             Move(to1970);
             Pass(Moment);
             Move(-to1970);
         },
         Minute * 14 + Moment, Minute * 14},
        {"a clock set ahead counts as time spent", [] { Move(Year); }, Year, {}},
        {"only what passes the game's time counts",
         [] {
             Move(-Day);
             Move(Day + Hour);
         },
         Hour,
         {}},
        {"set back after running ahead, the lead stays and runs on",
         [] {
             Move(Year);
             Move(-Year);
             Pass(Day);
         },
         Year + Day, Year},
        {"the lead goes on through a restart and the time the game was closed",
         [] {
             Move(Year);
             Move(-Year);
             Restart(Day);
             Pass(Hour);
         },
         Year + Day + Hour, Year},
        {"and through a start of the device",
         [] {
             Move(Year);
             Move(-Year);
             Reboot(Day);
             Pass(Hour);
         },
         Year + Day + Hour, Year},
        {"a clock set back while the game runs, then right while it is closed",
         [] {
             Move(-Day);
             Pass(Hour);
             Restart(Hour, Day);
         },
         Hour * 2,
         {}},
        {"a year back for a level, then nearly right while the game is closed",
         [] {
             Move(-Year);
             Pass(Hour);
             Restart(Hour, Year - Minute);
         },
         Hour * 2, Minute},
        {"a clock set back while the game is closed: the game's time goes on with the real time",
         [] {
             Pass(Hour);
             Restart(Hour, -Day);
         },
         Hour * 2, Day},
        {"the same across a start of the device, which loses the real time",
         [] {
             Pass(Hour);
             Reboot(Hour, -Day);
         },
         Hour, Day - Hour},
        {"a clock set right while the game is closed after it ran ahead",
         [] {
             Move(Year);
             Restart(Day, -Year);
             Pass(Day);
         },
         Year + Day * 2, Year},
        {"the same across a start of the device",
         [] {
             Move(Year);
             Reboot(Day, -Year);
             Pass(Day);
         },
         Year + Day, Year - Day},
        {"a clock set back that stays so across a start of the device keeps its gap",
         [] {
             Move(-Year);
             Pass(Hour);
             Reboot(Hour);
         },
         Hour * 2, Year},
        {"a day back, then a second short of right across a start of the device: nothing passes",
         [] {
             Move(-Day);
             Pass(Hour);
             Reboot({}, Day - Second);
         },
         Hour, Second},
        {"a year back, then a minute short of right across a start of the device",
         [] {
             Move(-Year);
             Pass(Hour);
             Reboot({}, Year - Minute);
         },
         Hour, Minute},
        {"to 1970, then a second short of right across a start of the device",
         [] {
             const TimeSpan to1970 = DateTime(1970, 1, 1) - Start;
             Move(to1970);
             Reboot({}, -to1970 - Second);
         },
         {},
         Second},
        {"a day back, and the clock left across a start of the device 13 hours on: nearer right than that, it may "
         "have been set so, and the game's time stands where it was, which loses nothing",
         [] {
             Move(-Day);
             Reboot(Hour * 13);
         },
         {},
         Hour * 11},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.Name);
        SetUp();
        GameClock::Resume();
        run.Steps();
        EXPECT_EQ(Game(), run.Expected);
        EXPECT_EQ(GameClock::DeviceBehind(), run.Behind);
        Restart();
        EXPECT_EQ(Game(), run.Expected) << "after a restart";
        EXPECT_EQ(GameClock::DeviceBehind(), run.Behind) << "after a restart";
        Reboot();
        EXPECT_EQ(Game(), run.Expected) << "after a start of the device";
        EXPECT_EQ(GameClock::DeviceBehind(), run.Behind) << "after a start of the device";
    }
}

// A save from before the real time was kept, or from another run of the device, goes on from how far the device's
// clock stood behind, as the device's clock moved while the game was closed; its real time is not this run's.
TEST_F(TheGamesTime, ASaveFromAnotherRunOfTheDeviceGoesOnFromHowFarTheClockStoodBehind) {
    const auto withUptime = [](std::string_view boot, std::string_view uptime) {
        Json kept = Json::Parse(Preferences::GetString(GameClock::Key));
        kept.Set("Boot", std::string(boot));
        kept.Set("Uptime", std::string(uptime));
        return kept.Dump();
    };
    const std::function<std::string()> saves[] = {
        [] { return std::string(R"({"Latest": "2027-01-14T10:00:00.0000000Z", "DeviceBehind": "365.00:00:00"})"); },
        [&] { return withUptime("another", "00:00:00"); },
        // A real time later than this run's has reached comes from no reading of it.
        [&] {
            return withUptime(Json::Parse(Preferences::GetString(GameClock::Key)).Find("Boot")->AsString(),
                              "10000.00:00:00");
        },
    };
    for (const auto& save : saves) {
        SetUp();
        GameClock::Resume();
        Move(Year);
        Move(-Year);
        GameClock::Quit();
        const std::string saved = save();
        SCOPED_TRACE(saved);
        Preferences::SetString(GameClock::Key, saved);
        // A day closed, and the clock a day back by the end of it.
        Restart(Day, -Day);
        EXPECT_EQ(Game(), Year);
        EXPECT_EQ(GameClock::DeviceBehind(), Year);
    }
}

// An earlier version kept a clock that agreed with the game's time as standing a tick ahead of it.
TEST_F(TheGamesTime, ASaveThatKeptAClockATickAheadReadsAsAClockThatAgreed) {
    const Diagnostics::ErrorRecorder errors;
    Preferences::SetString(GameClock::Key, R"({"Latest": "2026-01-15T10:00:00.0000000Z", )"
                                           R"("DeviceBehind": "-00:00:00.0000001", "Boot": "another", )"
                                           R"("Uptime": "01:00:00"})");
    GameClock::Resume();
    EXPECT_EQ(Game(), Day);
    EXPECT_THAT(errors.Errors(), testing::IsEmpty());
}

TEST_F(TheGamesTime, ADamagedSaveGivesTheDevicesClock) {
    for (const char* kept : {"{\"Latest\": \"9999-12-31T00:00:00.0000000Z\", \"DeviceBehind\": \"00:00:00\"}",
                             "{\"Latest\": \"2026-01-15\"}", "{\"cut\":[1,", "99999999999999999999999",
                             "{\"Latest\": \"2027-01-01T00:00:00Z\", \"DeviceBehind\": \"-1.00:00:00\"}"}) {
        SCOPED_TRACE(kept);
        Preferences::SetString(GameClock::Key, kept);
        GameClock::Resume();
        EXPECT_EQ(GameClock::UtcNow(), Start);
        EXPECT_EQ(Preferences::GetString(GameClock::Key).find("9999"), std::string::npos)
            << "It is written again whole.";
    }
}

// On the device's real clock, which moves on between any two readings of it: each start reads what the last one kept
// without a word of damage, and a clock set back while the game is closed takes none of the game's time back.
TEST(TheGamesTimeOnTheRealClock, IsReadAgainAtEachStartAndNeverGoesBack) {
    Preferences::OpenInMemory();
    Clock::UseReal();
    const Diagnostics::ErrorRecorder errors;
    GameClock::Resume();
    DateTime seen = GameClock::UtcNow();
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 2));
        for (int read = 0; read < 100; ++read)
            seen = GameClock::UtcNow();
        const std::string kept = Preferences::GetString(GameClock::Key);
        const std::optional<TimeSpan> behind = TimeSpan::TryParse(Json::Parse(kept).Find("DeviceBehind")->AsString());
        ASSERT_TRUE(behind) << kept;
        EXPECT_GE(*behind, TimeSpan::Zero()) << kept;
        GameClock::Quit();
        Clock::Advance(-Day);
        GameClock::Resume();
        EXPECT_GE(GameClock::UtcNow(), seen);
        // The two clocks are read a moment apart.
        EXPECT_GT(GameClock::DeviceBehind(), Day * (start + 1) - Second);
    }
    EXPECT_THAT(errors.Errors(), testing::IsEmpty());
    Clock::UseReal();
    Preferences::OpenInMemory();
}

// A bought period counts down on the game's time, and a clock that ran ahead past its end and was set back into it
// does not take what is left: no countdown is ever longer than its period, nor any before its start.
TEST(BoughtTime, LastsToItsRealEndWhateverTheClockDid) {
    const DateTime start(2026, 1, 1);
    const DateTime end(2026, 1, 31);
    struct Case {
        DateTime Game;
        DateTime Device;
        TimeSpan Left;
    };
    const Case cases[] = {
        {DateTime(2026, 1, 11), DateTime(2026, 1, 11), TimeSpan::FromDays(20)},
        {DateTime(2026, 1, 11), DateTime(2025, 1, 11), TimeSpan::FromDays(20)},
        {DateTime(2027, 1, 11), DateTime(2026, 1, 21), TimeSpan::FromDays(10)},
        {DateTime(2027, 1, 11), DateTime(2025, 1, 11), TimeSpan::Zero()},
        {DateTime(2027, 1, 11), DateTime(2027, 1, 11), TimeSpan::Zero()},
        {DateTime(2025, 12, 1), DateTime(2025, 12, 1), TimeSpan::Zero()},
        {end, end, TimeSpan::Zero()},
        {start, start, TimeSpan::FromDays(30)},
    };
    for (const Case& at : cases) {
        SCOPED_TRACE(at.Game.ToString("o") + " on a device at " + at.Device.ToString("o"));
        EXPECT_EQ(GameClock::PeriodLeft(start, end, at.Game, at.Device), at.Left);
    }
}

}

}
