#include "runtime/game_clock.h"

#include "runtime/preferences.h"

#include <functional>

#include <gtest/gtest.h>

namespace Pelagrin {

namespace {

const DateTime Start(2026, 1, 14, 10, 0, 0, DateTimeKind::Utc);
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
        GameClock::Reset();
        Clock::Advance(moved);
        GameClock::Elapse(away);
        GameClock::Resume();
    }
    /// The game's time against the start, and against the real time that has passed.
    static TimeSpan Game() { return GameClock::UtcNow() - Start; }
};

// Each run: what the player does to the clock and to the game, then where the game's time stands from the start.
TEST_F(TheGamesTime, NeverGoesBackRunsAtThePaceOfRealTimeAndCatchesUpWithAClockSetRight) {
    struct Case {
        const char* Name;
        std::function<void()> Steps;
        TimeSpan Expected;
    };
    const Case cases[] = {
        {"a clock set back stands where it stood, and runs on",
         [] {
             Move(-Day);
             Pass(Hour);
         },
         Hour},
        {"set right again, it is the device's",
         [] {
             Move(-Day);
             Pass(Hour);
             Move(Day);
             Pass(Hour);
         },
         Hour * 2},
        {"set to 1970 and back",
         [] {
             Move(DateTime(1970, 1, 1) - Start);
             Pass(Hour);
             Move(Start - DateTime(1970, 1, 1));
         },
         Hour},
        {"a clock set ahead counts as time spent", [] { Move(Year); }, Year},
        {"set back after running ahead, the lead stays and runs on",
         [] {
             Move(Year);
             Move(-Year);
             Pass(Day);
         },
         Year + Day},
        {"the lead goes on through a restart and the time the game was closed",
         [] {
             Move(Year);
             Move(-Year);
             Restart(Day);
             Pass(Hour);
         },
         Year + Day + Hour},
        {"a clock set back while the game runs, then right while it is closed",
         [] {
             Move(-Day);
             Pass(Hour);
             Restart(Hour, Day);
         },
         Hour * 2},
        {"a clock set back while the game is closed: the game's time goes on from where it stood",
         [] {
             Pass(Hour);
             Restart(Hour, -Day);
         },
         Hour},
        {"a clock set right while the game is closed after it ran ahead",
         [] {
             Move(Year);
             Restart(Day, -Year);
             Pass(Day);
         },
         Year + Day},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.Name);
        SetUp();
        GameClock::Resume();
        run.Steps();
        EXPECT_EQ(Game(), run.Expected);
        EXPECT_GE(GameClock::UtcNow(), Clock::UtcNow());
        EXPECT_EQ(GameClock::DeviceBehind(), GameClock::UtcNow() - Clock::UtcNow());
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
