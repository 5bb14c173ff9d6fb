#include "runtime/game_clock.h"

#include "runtime/json.h"
#include "runtime/preferences.h"

#include <functional>

#include <gtest/gtest.h>

namespace Pelagrin {

namespace {

const DateTime Start(2026, 1, 14, 10, 0, 0, DateTimeKind::Utc);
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
        const std::string saved = save();
        SCOPED_TRACE(saved);
        Preferences::SetString(GameClock::Key, saved);
        // A day closed, and the clock a day back by the end of it.
        Restart(Day, -Day);
        EXPECT_EQ(Game(), Year);
        EXPECT_EQ(GameClock::DeviceBehind(), Year);
    }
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
