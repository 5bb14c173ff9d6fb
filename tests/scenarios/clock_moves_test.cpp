#include "core/network/network_time.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/solo/solo_event_config.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/shop/no_ads_service.h"
#include "runtime/game_clock.h"
#include "runtime/strings.h"
#include "scenarios/main_screen_scenario.h"

#include <cstdlib>
#include <random>
#include <set>

namespace Pelagrin::Game {
namespace {

using Core::Data::EventResponse;
using Features::DailyRewards::IDailyRewardService;
using Features::Events::ICompetitionEventService;
using Features::Events::ISoloBasicEventConfigService;
using Features::ProgressSystem::ICompetitionEventProgress;
using Features::ProgressSystem::IDailyRewardProgress;
using Features::ProgressSystem::ISoloBasicEventProgress;
using Features::Shop::INoAdsService;

/// The golden cup and the frogs of the shipped calendar run on Wednesday 14 January 2026 at 10:00.
const DateTime EventsRun(2026, 1, 14, 10, 0, 0, DateTimeKind::Utc);
constexpr double Hour = 3600;
constexpr double Day = 24 * Hour;
constexpr double Year = 365 * Day;

/// A player at level 60 with every timed feature open, as the player who moves the device's clock meets them.
class ClockMoves : public MainScreenScenario {
protected:
    void BootAt(DateTime now) {
        Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        // The shop that opens by itself at level 50 stays out of the way.
        Patch("remote/ftue_config.json", R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])");
        LaunchAt(now);
        AwaitState("GameState");
        AwaitOpenCurtain();
        SetLevelNumber(60);
        Restart();
    }
    void Restart() {
        _driver->Restart();
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(2);
    }
    /// Sets the device's clock, and lets the game run a few seconds under it.
    void Move(double seconds) {
        Do(Format("clock {0}", seconds));
        _driver->Wait(2);
    }
    /// The day's claim, as the calendar's popup makes it.
    static bool ClaimIfDue() {
        if (!Resolve<IDailyRewardService>()->CanClaimReward())
            return false;
        Calendar()->SetDayIndex((Calendar()->GetDayIndex() + 1) % 7);
        Calendar()->SetMonthIndex((Calendar()->GetMonthIndex() + 1) % 30);
        Calendar()->SetLastClaimedDateTimeIndex(Core::Network::NetworkTime::GetLocalTime());
        return true;
    }

    static Ref<ISoloBasicEventProgress> Solo() { return Resolve<ISoloBasicEventProgress>(); }
    static Ref<ICompetitionEventProgress> Competition() { return Resolve<ICompetitionEventProgress>(); }
    static Ref<IDailyRewardProgress> Calendar() { return Resolve<IDailyRewardProgress>(); }
    static EventResponse RunningSolo() { return Resolve<ISoloBasicEventConfigService>()->GetAvailableEvent(); }
    static EventResponse RunningCompetition() { return Resolve<ICompetitionEventService>()->GetAvailableEvent(); }
};

// A clock set back ends no running event and opens no past one, through a restart too; set right, each goes on where
// it stood: the frogs with their score, the cup at its place, and neither announces itself again.
TEST_F(ClockMoves, AClockSetBackEndsNoRunningEventAndSetRightEachGoesOnWhereItStood) {
    BootAt(EventsRun);
    Await("the frogs and the cup to be tracked",
          [] { return !Solo()->GetEventId().empty() && !Competition()->GetEventId().empty(); });
    Solo()->SetScore(14);
    Solo()->SetStartedPopupShown(true);
    Competition()->SetStartedPopupShown(true);
    Competition()->SetLeaderboardPosition(10);
    const std::string frogs = Solo()->GetEventId();
    const std::string cup = Competition()->GetEventId();
    const double to1970 = (DateTime::UtcNow() - DateTime(1970, 1, 1)).TotalSeconds();
    for (const double back : {Hour, Day, Year, to1970}) {
        SCOPED_TRACE(Format("set back {0} s", back));
        Move(-back);
        for (int restarts = 0; restarts < 2; ++restarts) {
            EXPECT_EQ(RunningSolo().EventID, frogs);
            EXPECT_EQ(RunningCompetition().EventID, cup);
            EXPECT_EQ(Solo()->GetEventId(), frogs);
            EXPECT_EQ(Solo()->GetScore(), 14);
            EXPECT_EQ(Competition()->GetEventId(), cup);
            EXPECT_EQ(Competition()->GetLeaderboardPosition(), 10);
            // Neither starts over, which would announce it again.
            EXPECT_TRUE(Solo()->IsStartedPopupShown());
            EXPECT_TRUE(Competition()->IsStartedPopupShown());
            Restart();
        }
        Move(back);
        EXPECT_EQ(Solo()->GetEventId(), frogs);
        EXPECT_EQ(Solo()->GetScore(), 14);
        EXPECT_EQ(Competition()->GetEventId(), cup);
        EXPECT_EQ(GameClock::DeviceBehind(), TimeSpan::Zero());
    }
}

// A claim with the clock a year ahead, or one that a damaged save dates 9999, and the clock set right: one claim a
// real day all the same.
TEST_F(ClockMoves, ACalendarClaimedAheadPaysOnceARealDayOnceTheClockIsSetRight) {
    BootAt(EventsRun);
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a save that dates the last claim 9999" : "a claim a year ahead");
        if (damaged) {
            Calendar()->SetLastClaimedDateTimeIndex(DateTime(9999, 12, 31, 23, 0, 0, DateTimeKind::Local));
        } else {
            Move(Year);
            ClaimIfDue();
            Move(-Year);
        }
        Restart();
        EXPECT_FALSE(ClaimIfDue()) << "today's card is taken";
        EXPECT_LE(Calendar()->GetLastClaimedDateTimeIndex(), Core::Network::NetworkTime::GetLocalTime());
        for (int day = 0; day < 3; ++day) {
            Move(Day);
            const int card = Calendar()->GetDayIndex();
            EXPECT_TRUE(ClaimIfDue()) << "real day " << day + 1;
            EXPECT_EQ(Calendar()->GetDayIndex(), (card + 1) % 7);
            EXPECT_FALSE(ClaimIfDue());
            Restart();
            EXPECT_FALSE(ClaimIfDue());
        }
    }
}

class ClockMovesAtRandom : public ClockMoves, public testing::WithParamInterface<int> {};

// The device's clock moved at random, an hour to a year either way, to 1970 and to 2100, between levels, restarts and
// claims. After every step: the game's time never went back; no calendar card twice on a day of the game's time and
// none withheld; no tracked event closed before its end; the bought period without advertisements runs while the
// game's time or the device's clock stands inside it; no countdown longer than its period, and nothing negative.
// CLOCK_SEEDS=200 runs that many seeds; CLOCK_SEED=N replays one.
TEST_P(ClockMovesAtRandom, PaysNothingTwiceAndWithholdsNothing) {
    const char* replay = std::getenv("CLOCK_SEED");
    const std::uint32_t seed = replay ? static_cast<std::uint32_t>(std::atoll(replay)) : GetParam() * 7919u + 17u;
    std::mt19937 random(seed);
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<std::uint32_t>(count)); };
    std::vector<std::string> steps;
    SCOPED_TRACE(Format("seed {0}; replay with CLOCK_SEED={0} build/asan/bin/scenarios_tests "
                        "--gtest_filter='*ClockMovesAtRandom*'",
                        seed));

    BootAt(EventsRun);
    Resolve<INoAdsService>()->Activate(30);
    const DateTime boughtFrom = GameClock::UtcNow();
    const DateTime boughtTo = boughtFrom + TimeSpan::FromDays(30);
    std::set<DateTime> claimedDays;
    int freePeriods = 0;
    DateTime seen = GameClock::UtcNow();
    struct Tracked {
        std::string Id;
        DateTime End;
    };
    const auto tracked = [](const std::string& id, const EventResponse& running) {
        // One that no longer runs may be cleared at any time.
        return Tracked{id, running.EventID == id ? running.EndDate : DateTime::MinValue()};
    };
    Tracked solo = tracked(Solo()->GetEventId(), RunningSolo());
    Tracked competition = tracked(Competition()->GetEventId(), RunningCompetition());

    const auto check = [&] {
        const DateTime now = GameClock::UtcNow();
        const DateTime local = GameClock::Now();
        ASSERT_GE(now, seen) << "the game's time went back";
        seen = now;
        // The calendar: a day of the game's time with no claim offers one.
        if (!Resolve<IDailyRewardService>()->CanClaimReward())
            EXPECT_TRUE(claimedDays.contains(local.Date())) << "today's card is withheld";
        else
            EXPECT_FALSE(claimedDays.contains(local.Date())) << "today's card is offered twice";
        EXPECT_LE(Calendar()->GetLastClaimedDateTimeIndex(), local);
        // The events: a tracked one goes only at its end.
        for (auto* event : {&solo, &competition}) {
            const std::string id = event == &solo ? Solo()->GetEventId() : Competition()->GetEventId();
            if (id != event->Id && !event->Id.empty())
                EXPECT_GE(local, event->End) << event->Id << " was closed before its end";
            if (id != event->Id)
                *event = tracked(id, event == &solo ? RunningSolo() : RunningCompetition());
        }
        // Bought time, hearts and their countdowns.
        const TimeSpan noAds = Resolve<INoAdsService>()->PeriodBeforeExpire();
        EXPECT_LE(noAds, TimeSpan::FromDays(30));
        EXPECT_GE(noAds, TimeSpan::Zero());
        const DateTime device = Clock::UtcNow();
        if (now < boughtTo || (boughtFrom <= device && device < boughtTo))
            EXPECT_TRUE(Resolve<INoAdsService>()->IsActive()) << "bought time was lost";
        const auto hearts = Hearts()->GetHealthStatus(false);
        EXPECT_GE(hearts.Hearts, 0);
        EXPECT_LE(hearts.Hearts, 5);
        EXPECT_GE(hearts.TimeToNextHeart, TimeSpan::Zero());
        EXPECT_LE(hearts.TimeToNextHeart, TimeSpan::FromMinutes(30));
        EXPECT_GE(hearts.FreeTimeLeft, TimeSpan::Zero());
        EXPECT_LE(hearts.FreeTimeLeft, TimeSpan::FromMinutes(15) * freePeriods);
        EXPECT_GE(Solo()->GetScore(), 0);
    };

    for (int step = 0; step < 14 && !HasFailure(); ++step) {
        const double moves[] = {Hour, Day, 30 * Day, Year};
        switch (pick(7)) {
        case 0:
        case 1: {
            const double by = moves[pick(4)] * (pick(2) ? 1 : -1);
            steps.push_back(Format("clock {0}", by));
            Move(by);
            break;
        }
        case 2: {
            const DateTime to = pick(2) ? DateTime(1970, 1, 1, 12, 0, 0) : DateTime(2100, 6, 1, 12, 0, 0);
            steps.push_back("clock to " + to.ToString("o"));
            Move((to - DateTime::UtcNow()).TotalSeconds());
            break;
        }
        case 3:
            steps.push_back("restart");
            Restart();
            break;
        case 4:
            steps.push_back("claim");
            if (ClaimIfDue())
                EXPECT_TRUE(claimedDays.insert(GameClock::Now().Date()).second) << "a second card on one day";
            break;
        default:
            // A level: a heart, the event's items, sometimes a quarter hour of unlimited hearts.
            steps.push_back("level");
            Hearts()->UseHealth();
            Solo()->AddScore(pick(5));
            if (pick(3) == 0) {
                Hearts()->MakeFreePeriod(TimeSpan::FromMinutes(15));
                ++freePeriods;
            }
            _driver->Wait(1 + pick(10));
            break;
        }
        SCOPED_TRACE("after " + Join(", ", steps));
        check();
        // A day without a competition or a solo event says so as an error; nothing else may.
        for (const std::string& error : _driver->TakeErrors())
            EXPECT_THAT(error, testing::HasSubstr("Nothing events available"));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClockMovesAtRandom, testing::Range(0, [] {
                             const char* count = std::getenv("CLOCK_SEEDS");
                             return std::getenv("CLOCK_SEED") ? 1 : count ? std::max(std::atoi(count), 1) : 3;
                         }()));

}
}
