#include "core/services/event_calendar_service.h"
#include "game/features/events/competition_event_debug_service.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/solo/solo_event_config.h"
#include "game/features/progress_system/event_progress.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/platform_installer.h"
#include "runtime/game_clock.h"
#include "runtime/strings.h"
#include "scenarios/main_screen_scenario.h"
#include "support/machine_zone.h"

#include <random>

namespace Pelagrin::Game {
namespace {

using Core::Data::EventId;
using Core::Data::EventResponse;
using Features::Events::ICompetitionEventDebugService;
using Features::Events::ICompetitionEventService;
using Features::ProgressSystem::ICompetitionEventProgress;
using Features::ProgressSystem::ISoloBasicEventProgress;

constexpr const char* HuntStarts = "The fireflies are here!";
constexpr const char* HuntEnds = "Last hours for the fireflies!";

/// A player at level 60, in the machine's zone, who travels, sets the device's clock and leaves the game.
class EventsAcrossZones : public MainScreenScenario {
protected:
    void StartIn(const char* zone, DateTime now) {
        MachineZoneScope::Move(zone);
        Start({.Overlay = OverlayFolder(), .Now = now, .MachineZone = true});
        AwaitState("MahjongState");
        Do("become 60");
        Restart();
        Do("notifications permission Allowed");
    }
    /// Quits and starts again, in `zone` when one is given, the device's clock moved on by `seconds` meanwhile.
    void Restart(const char* zone = nullptr, double seconds = 0) {
        _driver->Restart([&] {
            if (zone)
                MachineZoneScope::Move(zone);
            Clock::Advance(TimeSpan::FromSeconds(seconds));
        });
        AwaitState("GameState");
        AwaitOpenCurtain();
        Await("the competition's button", [] { return IsShown("ICompetitionEventButtonView"); });
    }
    void Win(int points) {
        Resolve<ICompetitionEventDebugService>()->AddPoints(points);
        _driver->Wait(0.5);
    }
    /// What the device is told when the player leaves.
    std::vector<Platform::LocalNotification> Leave() {
        Do("focus 0");
        std::vector<Platform::LocalNotification> told;
        for (const auto& [id, notice] :
             Platform::Get<Platform::ILocalNotifications>().As<Platform::DesktopNotifications>()->Scheduled())
            told.push_back(notice);
        Do("focus 1");
        return told;
    }
    /// The moment on the game's time, on the universal clock, that a notice on the device's clock stands for.
    static DateTime GameMoment(const Platform::LocalNotification& notice) {
        return notice.FireTime.WithKind(DateTimeKind::Local).ToUniversalTime() + GameClock::DeviceBehind();
    }
    static bool Tells(const std::vector<Platform::LocalNotification>& told, const char* title) {
        return std::ranges::any_of(told, [&](const auto& notice) { return notice.Title == title; });
    }
    /// The errors that the run logged, all taken, and the game closed.
    void Close() {
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
        _driver.reset();
    }
    /// Each notice of a hunt comes while the hunt runs, on the game's time: its end's before `trackedEnd`, the end of
    /// the hunt the points are in, and a start's inside a hunt that the calendar of the zone runs.
    static void ExpectNoNoticeAfterItsEnd(const std::vector<Platform::LocalNotification>& told, DateTime trackedEnd) {
        const DateTime now = GameClock::Now();
        const auto hunts = Resolve<Core::Services::IEventCalendarService>()->UpcomingCompetitionEvents(
            EventId::FlyingLight, now.AddDays(-1), now.AddDays(15));
        for (const Platform::LocalNotification& notice : told) {
            const DateTime moment = GameMoment(notice);
            if (notice.Title == HuntEnds)
                EXPECT_LT(moment, trackedEnd) << "the end's notice comes after the end, at " << moment.ToString("o");
            if (notice.Title == HuntStarts)
                EXPECT_TRUE(std::ranges::any_of(hunts,
                                                [&](const EventResponse& hunt) {
                                                    return hunt.StartDate.ToUniversalTime() <= moment &&
                                                           moment < hunt.EndDate.ToUniversalTime();
                                                }))
                    << "a start's notice comes outside a hunt, at " << moment.ToString("o");
        }
    }
    static Ref<ICompetitionEventProgress> Competition() { return Resolve<ICompetitionEventProgress>(); }
    static Ref<ISoloBasicEventProgress> Solo() { return Resolve<ISoloBasicEventProgress>(); }
    /// The stored solo event's end as the calendar of the zone places it; the least date when it places another.
    static DateTime SoloEndHere() {
        const EventResponse here =
            Resolve<Core::Services::IEventCalendarService>()->CheckAvailableSoloEvent(Solo()->GetCurrentEventType());
        return here.Available && here.EventID == Solo()->GetEventId() ? here.EndDate.ToUniversalTime()
                                                                      : DateTime::MinValue();
    }
    static int Points() { return Competition()->GetLeaderboardData()->PointsCount; }
    /// The tracked competition's end as the calendar of the zone places it; the least date when it places another.
    static DateTime EndHere() {
        const EventResponse here = Resolve<Core::Services::IEventCalendarService>()->CheckAvailableCompetitionEvent(
            Competition()->GetEventType());
        return here.Available && here.EventID == Competition()->GetEventId() ? here.EndDate.ToUniversalTime()
                                                                             : DateTime::MinValue();
    }
};

// The calendar places a hunt on the days of the zone: firefly_y2027_m1_w2_d4 runs from Thursday 7 January to Monday 11
// January at midnight, which is 15:00 UTC of the Sunday in Tokyo, 23:00 in Berlin and 5:00 UTC of the Monday in New
// York. Points won in a hunt stay in it wherever the save is opened, until the latest end it had where the player
// stood.
TEST_F(EventsAcrossZones, PointsStayWithTheirHuntWhereverTheSaveIsOpened) {
    struct Step {
        const char* Zone;
        double ClockMove;
        const char* Tracked;
        int Points;
        int Wins;
    };
    const struct Journey {
        const char* Name;
        std::vector<Step> Steps;
    } journeys[] = {
        {"a save from Tokyo",
         {{"Asia/Tokyo", 0, "firefly_y2027_m1_w2_d4", 0, 3},
          // The hunt is over in Tokyo: its three points lapse, and the next one counts.
          {"Asia/Tokyo", 4 * 3600, "firefly_y2027_m1_w3_d1", 0, 5},
          {"America/New_York", 0, "firefly_y2027_m1_w3_d1", 5, 0},
          {"Europe/Berlin", 8 * 3600, "firefly_y2027_m1_w3_d1", 5, 0}}},
        {"a save from Berlin",
         {{"Europe/Berlin", 0, "firefly_y2027_m1_w2_d4", 0, 3},
          {"Asia/Tokyo", 4 * 3600, "firefly_y2027_m1_w2_d4", 3, 2},
          {"America/New_York", 0, "firefly_y2027_m1_w2_d4", 5, 0},
          // New York ends the hunt at 5:00 UTC.
          {"Asia/Tokyo", 8 * 3600, "firefly_y2027_m1_w2_d4", 5, 0},
          {"Asia/Tokyo", 6 * 3600, "firefly_y2027_m1_w3_d1", 0, 0}}},
    };
    const MachineZoneScope zone("UTC");
    for (const Journey& journey : journeys) {
        SCOPED_TRACE(journey.Name);
        StartIn(journey.Steps.front().Zone, DateTime(2027, 1, 10, 12, 0, 0, DateTimeKind::Utc));
        for (const Step& step : journey.Steps) {
            SCOPED_TRACE(Format("{0}, {1} s on", step.Zone, step.ClockMove));
            Restart(step.Zone, step.ClockMove);
            EXPECT_EQ(Competition()->GetEventId(), step.Tracked);
            EXPECT_EQ(Points(), step.Points);
            if (step.Wins)
                Win(step.Wins);
        }
        Close();
    }
}

// A solo event's occurrence runs on the days of the zone too: bubbles_y2027_m1_w2_d2 from Tuesday noon to Thursday
// noon, which is 3:00 UTC in Tokyo and 17:00 in New York, where ducks_y2027_m1_w2_d4 follows. The occurrence the player
// has runs on, with its points, to the latest end it had where the save was opened; one that a move of zone puts back
// into an earlier one is neither lost nor taken for one that has ended.
TEST_F(EventsAcrossZones, ASoloEventKeepsItsPointsWhereverTheSaveIsOpened) {
    struct Step {
        const char* Zone;
        double ClockMove;
        const char* Tracked;
        int Score;
        int Won;
    };
    const struct Journey {
        const char* Name;
        std::vector<Step> Steps;
    } journeys[] = {
        {"a save from Tokyo",
         {{"Asia/Tokyo", 0, "bubbles_y2027_m1_w2_d2", 0, 3},
          // Over in Tokyo: the next one counts.
          {"Asia/Tokyo", 25 * 3600, "ducks_y2027_m1_w2_d4", 0, 4},
          // New York runs the one before until noon.
          {"America/New_York", 0, "ducks_y2027_m1_w2_d4", 4, 0},
          {"America/New_York", 13.5 * 3600, "ducks_y2027_m1_w2_d4", 4, 0}}},
        {"a save that has been to New York",
         {{"Asia/Tokyo", 0, "bubbles_y2027_m1_w2_d2", 0, 3},
          {"America/New_York", 0, "bubbles_y2027_m1_w2_d2", 3, 0},
          {"Asia/Tokyo", 25 * 3600, "bubbles_y2027_m1_w2_d2", 3, 0},
          {"Asia/Tokyo", 13.5 * 3600, "ducks_y2027_m1_w2_d4", 0, 0}}},
    };
    const MachineZoneScope zone("UTC");
    for (const Journey& journey : journeys) {
        SCOPED_TRACE(journey.Name);
        StartIn(journey.Steps.front().Zone, DateTime(2027, 1, 6, 3, 0, 0, DateTimeKind::Utc));
        for (const Step& step : journey.Steps) {
            SCOPED_TRACE(Format("{0}, {1} s on", step.Zone, step.ClockMove));
            Restart(step.Zone, step.ClockMove);
            Await("the solo event",
                  [] { return IsShown("ISoloBasicEventWidgetView") || IsShown("ISoloBasicEventPopupView"); });
            EXPECT_EQ(Solo()->GetEventId(), step.Tracked);
            EXPECT_EQ(Solo()->GetScore(), step.Score);
            const EventResponse running =
                Resolve<Features::Events::ISoloBasicEventConfigService>()->GetAvailableEvent();
            EXPECT_EQ(running.EventID, step.Tracked);
            EXPECT_GT(TimeBetween(GameClock::UtcNow(), running.EndDate), TimeSpan::Zero());
            if (step.Won)
                Solo()->AddScore(step.Won);
        }
        Close();
    }
}

// A notice is moved out of the night, but not past the end of what it announces, and one that would be leaves its hour
// to the others.
TEST_F(EventsAcrossZones, NoNoticeComesAfterTheEndOfWhatItAnnounces) {
    struct Case {
        const char* Name;
        const char* Zone;
        DateTime Now;
        double DeviceBack;
        /// The start notice that stays, on the device's clock.
        std::optional<DateTime> StartTold;
    };
    const Case cases[] = {
        // The hunt ends on Wednesday 13 January at 9:00; its notice at 6:00 stands at 4:00 on the device's clock, in
        // the night, whose end at 8:00 would be 10:00 on the game's time.
        {"the device two hours behind", "UTC", DateTime(2027, 1, 11, 12, 0, 0, DateTimeKind::Utc), 2 * 3600, {}},
        // Berlin leaves summer time on Sunday 31 October 2027. The hunt ends at midnight and the next starts then;
        // with the device a day behind, both notices fall into its night: the end's would come 8 hours after the
        // end, and the next hunt's start is told at 8:00.
        {"Berlin, the device a day behind across the autumn change", "Europe/Berlin",
         DateTime(2027, 10, 31, 8, 0, 0, DateTimeKind::Utc), 24 * 3600, DateTime(2027, 10, 31, 8, 0, 0)},
    };
    const MachineZoneScope zone("UTC");
    for (const Case& each : cases) {
        SCOPED_TRACE(each.Name);
        StartIn(each.Zone, each.Now);
        ASSERT_EQ(Competition()->GetEventType(), EventId::FlyingLight);
        Win(3);
        const DateTime end = EndHere();
        Do(Format("clock {0}", -each.DeviceBack));
        Restart();
        const auto told = Leave();
        ExpectNoNoticeAfterItsEnd(told, end);
        EXPECT_FALSE(Tells(told, HuntEnds));
        if (each.StartTold)
            EXPECT_TRUE(std::ranges::any_of(told, [&](const Platform::LocalNotification& notice) {
                return notice.Title == HuntStarts && notice.FireTime == *each.StartTold;
            })) << "the next hunt's start is told at 8:00 of the device's morning";
        Close();
    }
}

// In a year that begins on a Monday, week 1 is a week of its own after the old year's last, and its competitions run;
// 2040 ends in week 54, an even one, whose golden cup of Monday 31 December runs on into 2041 as before the turn.
TEST_F(EventsAcrossZones, TheCompetitionsRunOnAcrossTheTurnOfAYear) {
    const MachineZoneScope zone("UTC");
    for (const DateTime now :
         {DateTime(2029, 1, 3, 12, 0, 0), DateTime(2035, 1, 3, 12, 0, 0), DateTime(2063, 1, 6, 12, 0, 0)}) {
        StartIn("UTC", now.WithKind(DateTimeKind::Utc));
        EXPECT_NE(Competition()->GetEventId(), "") << now.ToString("o");
        Close();
    }
    StartIn("Europe/Berlin", DateTime(2040, 12, 31, 12, 0, 0, DateTimeKind::Utc));
    const std::string cup = Competition()->GetEventId();
    EXPECT_EQ(Competition()->GetEventType(), EventId::GoldenCup);
    for (int day = 0; day < 2; ++day) {
        Restart(nullptr, 24 * 3600);
        EXPECT_EQ(Competition()->GetEventId(), cup) << "the cup of 31 December runs for three days";
    }
    Restart(nullptr, 24 * 3600);
    EXPECT_EQ(Competition()->GetEventType(), EventId::FlyingLight);
    EXPECT_TRUE(Tells(Leave(), HuntStarts));
}

// The zone moved at random between starts, among zones with changes of their own (Berlin, Lord Howe's half hour, one
// that changes at noon) and others, with the device's clock moved on and set back, wins, starts and leaves. After every
// step: no points are lost before the latest end their hunt had where the player stood, and no notice comes after what
// it announces has ended. ZONE_SEEDS=50 runs that many seeds; ZONE_SEED=N replays one.
class EventsAcrossZonesAtRandom : public EventsAcrossZones, public testing::WithParamInterface<int> {};

TEST_P(EventsAcrossZonesAtRandom, KeepsThePointsAndTellsNothingLate) {
    const char* replay = std::getenv("ZONE_SEED");
    const std::uint32_t seed = replay ? static_cast<std::uint32_t>(std::atoll(replay)) : GetParam() * 6007u + 11u;
    std::mt19937 random(seed);
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<std::uint32_t>(count)); };
    SCOPED_TRACE(Format("seed {0}; replay with ZONE_SEED={0} build/asan/bin/scenarios_tests "
                        "--gtest_filter='*EventsAcrossZonesAtRandom*'",
                        seed));
    std::vector<std::string> zones = ZonesThatChange();
    zones.insert(zones.end(), {"Asia/Tokyo", "America/New_York", "UTC"});
    const DateTime starts[] = {DateTime(2027, 1, 10, 12, 0, 0), DateTime(2027, 3, 27, 12, 0, 0),
                               DateTime(2027, 10, 30, 12, 0, 0), DateTime(2040, 12, 30, 12, 0, 0)};
    const MachineZoneScope zone("UTC");
    StartIn(zones[pick(6)].c_str(), starts[pick(4)].WithKind(DateTimeKind::Utc));

    std::vector<std::string> steps;
    std::string tracked = Competition()->GetEventId();
    int points = Points();
    // The latest end that the tracked competition had where the player stood while the points were in it.
    DateTime heldTo;
    // The same of the solo event.
    std::string soloTracked = Solo()->GetEventId();
    int soloScore = Solo()->GetScore();
    DateTime soloHeldTo;
    for (int step = 0; step < 16 && !HasFailure(); ++step) {
        std::vector<Platform::LocalNotification> told;
        switch (pick(6)) {
        case 0: {
            const char* to = zones[pick(6)].c_str();
            const double by = 3600.0 * pick(13);
            steps.push_back(Format("open in {0} {1} s on", to, by));
            Restart(to, by);
            break;
        }
        case 1: {
            const double by = 3600.0 * (1 + pick(30));
            steps.push_back(Format("clock {0}", by));
            Do(Format("clock {0}", by));
            _driver->Wait(2);
            break;
        }
        case 2: {
            const double by = -1800.0 * (1 + pick(52));
            steps.push_back(Format("clock {0}, restart", by));
            Do(Format("clock {0}", by));
            Restart();
            break;
        }
        case 3: {
            const int wins = 1 + pick(5);
            steps.push_back(Format("win {0}", wins));
            if (Competition()->GetEventType() != EventId::None) {
                Win(wins);
                points += wins;
            }
            if (!Solo()->GetEventId().empty() && !Solo()->IsEventCompleted()) {
                Solo()->AddScore(wins);
                soloScore += wins;
            }
            break;
        }
        case 4:
            steps.push_back("leave");
            told = Leave();
            break;
        default:
            steps.push_back("restart");
            Restart();
            break;
        }
        SCOPED_TRACE("after " + Join(", ", steps));
        const DateTime now = GameClock::UtcNow();
        if (Competition()->GetEventId() == tracked) {
            EXPECT_EQ(Points(), points) << tracked << " lost its points";
        } else {
            if (points > 0)
                EXPECT_GE(now, heldTo) << tracked << " lost its points before its end";
            tracked = Competition()->GetEventId();
            points = Points();
            heldTo = {};
        }
        if (points > 0)
            heldTo = std::max(heldTo, EndHere());
        if (Solo()->GetEventId() == soloTracked) {
            EXPECT_EQ(Solo()->GetScore(), soloScore) << soloTracked << " lost its points";
        } else {
            if (soloScore > 0)
                EXPECT_GE(now, soloHeldTo) << soloTracked << " lost its points before its end";
            soloTracked = Solo()->GetEventId();
            soloScore = Solo()->GetScore();
            soloHeldTo = {};
        }
        if (soloScore > 0)
            soloHeldTo = std::max(soloHeldTo, SoloEndHere());
        if (!told.empty())
            ExpectNoNoticeAfterItsEnd(told, std::max(heldTo, EndHere()));
        for (const std::string& error : _driver->TakeErrors())
            EXPECT_THAT(error, testing::HasSubstr("Nothing events available"));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EventsAcrossZonesAtRandom, testing::Range(0, [] {
                             const char* count = std::getenv("ZONE_SEEDS");
                             return std::getenv("ZONE_SEED") ? 1 : count ? std::max(std::atoi(count), 1) : 3;
                         }()));

}
}
