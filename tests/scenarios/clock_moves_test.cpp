#include "core/network/network_time.h"
#include "core/services/ftue_config_service.h"
#include "core/services/localization.h"
#include "core/utilities/localization_utility.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/solo/solo_event_config.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/shop/features/chain_offer/chain_offer_service.h"
#include "game/features/shop/no_ads_service.h"
#include "game/features/shop/shop_config.h"
#include "runtime/game_clock.h"
#include "runtime/strings.h"
#include "scenarios/main_screen_scenario.h"
#include "support/machine_zone.h"

#include <array>
#include <cstdlib>
#include <random>
#include <set>

namespace Pelagrin {

// Failures name the times, not their bytes.
inline void PrintTo(const TimeSpan& span, std::ostream* out) {
    *out << span.ToString();
}
inline void PrintTo(const DateTime& date, std::ostream* out) {
    *out << date.ToString("o");
}

namespace Game {
namespace {

using Core::Data::EventResponse;
using Features::DailyRewards::IDailyRewardService;
using Features::Events::ICompetitionEventService;
using Features::Events::ISoloBasicEventConfigService;
using Features::ProgressSystem::ICompetitionEventProgress;
using Features::ProgressSystem::IDailyRewardProgress;
using Features::ProgressSystem::ISoloBasicEventProgress;
using Features::Shop::INoAdsService;
using Features::Shop::IShopConfig;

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
        Start({.Overlay = OverlayFolder(), .Now = now, .MachineZone = _zone.has_value()});
        AwaitState("GameState");
        AwaitOpenCurtain();
        SetLevelNumber(60);
        Restart();
    }
    /// Quits and starts again; `whileClosed` may move the device's clock meanwhile.
    void Restart(const std::function<void()>& whileClosed = {}) {
        _driver->Restart(whileClosed);
        AwaitStarted();
    }
    /// Quits, and starts the device again and the game on it: the device is off for `off`, its clock running on, and
    /// `whileOff` may move the clock meanwhile. The game knows nothing of the real time between.
    void RestartDevice(TimeSpan off, const std::function<void()>& whileOff = {}) {
        _realBefore += GameClock::Elapsed() + off;
        _driver->RestartDevice([&] {
            Clock::Advance(off);
            if (whileOff)
                whileOff();
        });
        AwaitStarted();
    }
    /// The real time since the first start of the device, which the game knows only within a run of it.
    TimeSpan RealTime() const { return _realBefore + GameClock::Elapsed(); }
    /// Sets the device's clock, and lets the game run a few seconds under it.
    void Move(double seconds) {
        Do(Format("clock {0}", seconds));
        _driver->Wait(2);
    }
    /// Lets real time pass at once, the device's clock with it, as a phone left aside with the game open.
    void Pass(double seconds) {
        GameClock::Elapse(TimeSpan::FromSeconds(seconds));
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

    /// The machine's zone, which the device's clock follows; without one, a fixed UTC.
    std::optional<MachineZoneScope> _zone;

private:
    void AwaitStarted() {
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(2);
    }

    TimeSpan _realBefore;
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
            Pass(Day);
            const int card = Calendar()->GetDayIndex();
            EXPECT_TRUE(ClaimIfDue()) << "real day " << day + 1;
            EXPECT_EQ(Calendar()->GetDayIndex(), (card + 1) % 7);
            EXPECT_FALSE(ClaimIfDue());
            Restart();
            EXPECT_FALSE(ClaimIfDue());
        }
    }
}

// The clock set back and then right, or nearly right, while the game runs, while it is closed or across a start of
// the device, with the game's time standing ahead of it or not: the move closes the gap first, and nothing but the
// real time since counts. The frogs keep their points, the cup its place, the calendar its streak, the starter pack
// its time, and no heart comes back.
TEST_F(ClockMoves, AClockSetBackAndThenRightCountsOnlyTheRealTimeSince) {
    BootAt(EventsRun);
    Await("the frogs and the cup to be tracked",
          [] { return !Solo()->GetEventId().empty() && !Competition()->GetEventId().empty(); });
    Solo()->SetScore(17);
    Competition()->SetLeaderboardPosition(10);
    ASSERT_TRUE(ClaimIfDue());
    Hearts()->UseHealth();
    Hearts()->UseHealth();
    Resolve<IShopConfig>()->SetStarterPackStarted();
    Resolve<IShopConfig>()->SetStarterPackTimeStarted();
    const std::string frogs = Solo()->GetEventId();
    const std::string cup = Competition()->GetEventId();
    const DateTime claimed = Calendar()->GetLastClaimedDateTimeIndex();
    const double to1970 = (DateTime::UtcNow() - DateTime(1970, 1, 1)).TotalSeconds();
    enum class SetRight { WhileRunning, WhileClosed, AcrossAStartOfTheDevice };
    struct Case {
        const char* Name;
        double Back;
        double Short;
        SetRight When;
    };
    const Case cases[] = {
        {"back a day, then ahead a day", Day, 0, SetRight::WhileRunning},
        {"back a day, then ahead a day less a minute", Day, 60, SetRight::WhileRunning},
        {"back a year, then ahead a year less a minute", Year, 60, SetRight::WhileRunning},
        {"with the game's time two minutes ahead: back a year and right", Year, 0, SetRight::WhileRunning},
        {"back to 1970 and right", to1970, 0, SetRight::WhileRunning},
        {"back a year, then right while the game is closed", Year, 0, SetRight::WhileClosed},
        {"back a day, then ahead a day less a minute while the game is closed", Day, 60, SetRight::WhileClosed},
        {"back a year, then a second short of right across a start of the device", Year, 1,
         SetRight::AcrossAStartOfTheDevice},
        {"back a day, then a second short of right across a start of the device", Day, 1,
         SetRight::AcrossAStartOfTheDevice},
        {"back to 1970, then a minute short of right across a start of the device", to1970, 60,
         SetRight::AcrossAStartOfTheDevice},
        {"back a year, then right across a start of the device", Year, 0, SetRight::AcrossAStartOfTheDevice},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.Name);
        const DateTime before = GameClock::UtcNow();
        const TimeSpan behind = GameClock::DeviceBehind();
        const TimeSpan real = RealTime();
        const TimeSpan starterPackLeft = Resolve<IShopConfig>()->GetStarterPackLeftTimer();
        Move(-run.Back);
        const auto setRight = [&] { Clock::Advance(TimeSpan::FromSeconds(run.Back - run.Short)); };
        if (run.When == SetRight::WhileClosed)
            Restart(setRight);
        else if (run.When == SetRight::AcrossAStartOfTheDevice)
            RestartDevice({}, setRight);
        else
            Move(run.Back - run.Short);
        for (int restarts = 0; restarts < 2; ++restarts) {
            const TimeSpan realSince = RealTime() - real;
            EXPECT_EQ(GameClock::UtcNow(), before + realSince) << "only the real time counts";
            EXPECT_EQ(Resolve<IShopConfig>()->GetStarterPackLeftTimer(), starterPackLeft - realSince);
            EXPECT_EQ(GameClock::DeviceBehind(), behind + TimeSpan::FromSeconds(run.Short));
            EXPECT_EQ(Solo()->GetEventId(), frogs);
            EXPECT_EQ(Solo()->GetScore(), 17);
            EXPECT_EQ(Competition()->GetEventId(), cup);
            EXPECT_EQ(Competition()->GetLeaderboardPosition(), 10);
            EXPECT_EQ(Calendar()->GetDayIndex(), 1);
            EXPECT_EQ(Calendar()->GetLastClaimedDateTimeIndex(), claimed);
            EXPECT_FALSE(ClaimIfDue());
            EXPECT_EQ(Hearts()->GetHealthStatus(false).Hearts, 3);
            Restart();
        }
    }
}

// Bought time is spent once. Unlimited hearts for a day and thirty days without advertisements, once they have run
// out in real time or with the clock set ahead, stay over when the device's clock is set back into them, in play and
// across a restart: a lost level costs a heart, and the no-ads button is back.
TEST_F(ClockMoves, ABoughtPeriodThatHasRunOutStaysOverWhenTheClockIsSetBackIntoIt) {
    BootAt(EventsRun);
    const auto noAds = [] { return Resolve<INoAdsService>(); };
    for (const bool byTheClock : {false, true}) {
        SCOPED_TRACE(byTheClock ? "run out with the clock set ahead" : "run out in real time");
        const auto runOut = [&](double seconds) { byTheClock ? Move(seconds) : Pass(seconds); };
        Hearts()->MakeFreePeriod(TimeSpan::FromHours(24));
        noAds()->Activate(30);
        ASSERT_GT(Hearts()->GetHealthStatus(false).FreeTimeLeft, TimeSpan::Zero());
        ASSERT_TRUE(noAds()->IsActive());

        runOut(Day + 3 * 60);
        EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, TimeSpan::Zero());
        Move(-Day);
        for (int restarts = 0; restarts < 2; ++restarts) {
            EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, TimeSpan::Zero()) << "unlimited hearts again";
            const int hearts = Hearts()->GetHealthStatus(false).Hearts;
            ASSERT_GT(hearts, 0);
            EXPECT_TRUE(Hearts()->UseHealth());
            EXPECT_EQ(Hearts()->GetHealthStatus(false).Hearts, hearts - 1) << "a lost level cost no heart";
            Restart();
        }
        Move(Day);

        EXPECT_TRUE(noAds()->IsActive());
        runOut(30 * Day);
        EXPECT_FALSE(noAds()->IsActive());
        Move(-30 * Day);
        for (int restarts = 0; restarts < 2; ++restarts) {
            Restart();
            EXPECT_FALSE(noAds()->IsActive()) << "no advertisements again";
            EXPECT_EQ(noAds()->PeriodBeforeExpire(), TimeSpan::Zero());
            AwaitVisible("NoAdsButton");
        }
        Move(30 * Day);
        // A clock set ahead left the game's time ahead; the next round starts from where it stands.
        Hearts()->MakeFull(Core::Data::HeartsRestoreType::Debug);
    }
}

/// A seed, and the zone: none (UTC, fixed), a zone whose offset changes, or `Travels`, which moves among those between
/// starts.
class ClockMovesAtRandom : public ClockMoves, public testing::WithParamInterface<std::tuple<int, std::string>> {};
constexpr const char* Travels = "Travels";

// The device's clock moved at random, an hour to a year either way, to 1970 and to 2100, set back and then right or
// nearly right (at once, across a level, while the game is closed or across a start of the device), between levels,
// restarts, starts of the device (off for a while, its clock left to run on or set right or nearly) and claims. After
// every step: the game's time is no less than before plus the real time since that the device was on, and no more
// than before plus all the real time since or the device's clock; no calendar card twice on a day of the game's time
// and none withheld, and the streak starts again only after a whole day of the game's time without a claim; no tracked
// event closed before its end, and a running one keeps its points and its place; hearts come back no faster than the
// game's time lets them; the bought period without advertisements runs while the game's time stands inside it, and
// neither it nor unlimited hearts run longer in all than was bought; no countdown longer than its period, and nothing
// negative. In a zone whose offset changes, or one that travels between starts, and with moves of the clock to a
// little before a change: unlimited hearts last their length of UTC time, a heart comes every 30 minutes of it, and
// every countdown shown (the hearts', the offers') is its end less the game's time. CLOCK_SEEDS=200 runs that many
// seeds; CLOCK_SEED=N replays one.
TEST_P(ClockMovesAtRandom, PaysNothingTwiceAndWithholdsNothing) {
    const char* replay = std::getenv("CLOCK_SEED");
    const auto& [index, zoneName] = GetParam();
    const std::uint32_t seed = replay ? static_cast<std::uint32_t>(std::atoll(replay)) : index * 7919u + 17u;
    const bool travels = zoneName == Travels;
    if (!zoneName.empty())
        _zone.emplace(travels ? ZonesThatChange().front() : zoneName);
    std::mt19937 random(seed);
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<std::uint32_t>(count)); };
    std::vector<std::string> steps;
    SCOPED_TRACE(Format("seed {0}; replay with CLOCK_SEED={0} build/asan/bin/scenarios_tests "
                        "--gtest_filter='*ClockMovesAtRandom*'; in the zone '{1}'",
                        seed, zoneName));

    BootAt(EventsRun);
    Resolve<INoAdsService>()->Activate(30);
    const DateTime boughtTo = GameClock::UtcNow() + TimeSpan::FromDays(30);
    // The end of the unlimited hearts, on UTC; whether a heart was spent in the step, and whether the zone moved.
    DateTime unlimitedTo = GameClock::UtcNow();
    bool spentAHeart = false;
    bool zoneMoved = false;
    const auto moveZone = [&] {
        if (!travels)
            return;
        const std::string& to = ZonesThatChange()[pick(static_cast<int>(ZonesThatChange().size()))];
        steps.back() += ", zone " + to;
        MachineZoneScope::Move(to);
        zoneMoved = true;
    };
    const TimeSpan heartTakes = Resolve<Core::Services::IFtueConfigService>()->HealthRestoreTime();
    std::set<DateTime> claimedDays;
    int freePeriods = 0;
    bool claimed = false;
    // The real time of the step that the device was off, and how far its clock moved ahead meanwhile besides, which the
    // game cannot know (but for a clock set within a minute of the game's time: a clock set right).
    TimeSpan deviceOff;
    TimeSpan movedWhileOff;
    bool unlimitedHearts = false;
    // What the previous check saw.
    struct Seen {
        DateTime Time;
        TimeSpan Real;
        int Hearts;
        TimeSpan NextHeart;
        TimeSpan Unlimited;
        TimeSpan NoAds;
        int Card;
        DateTime LastClaim;
    } seen{GameClock::UtcNow(),
           RealTime(),
           Hearts()->GetHealthStatus(false).Hearts,
           Hearts()->GetHealthStatus(false).TimeToNextHeart,
           {},
           Resolve<INoAdsService>()->PeriodBeforeExpire(),
           Calendar()->GetDayIndex(),
           Calendar()->GetLastClaimedDateTimeIndex()};
    // Unlimited hearts bought since the last check.
    TimeSpan boughtHearts;
    struct Tracked {
        std::string Id;
        DateTime End;
        int Points = 0;
        int Place = 0;
    };
    const auto trackSolo = [] {
        const std::string id = Solo()->GetEventId();
        const EventResponse running = RunningSolo();
        // One that no longer runs may be cleared at any time.
        return Tracked{id, running.EventID == id ? running.EndDate : DateTime::MinValue(), Solo()->GetScore()};
    };
    const auto trackCompetition = [] {
        const std::string id = Competition()->GetEventId();
        const EventResponse running = RunningCompetition();
        return Tracked{id, running.EventID == id ? running.EndDate : DateTime::MinValue(),
                       Competition()->GetLeaderboardData()->PointsCount, Competition()->GetLeaderboardPosition()};
    };
    Tracked solo = trackSolo();
    Tracked competition = trackCompetition();

    const auto check = [&] {
        const DateTime now = GameClock::UtcNow();
        const DateTime local = GameClock::Now();
        const DateTime device = Clock::UtcNow();
        const TimeSpan real = RealTime() - seen.Real;
        const std::string times =
            Format("from {0} with {1} of real time to {2}, the device at {3}", seen.Time.ToString("o"), real.ToString(),
                   now.ToString("o"), device.ToString("o"));
        ASSERT_GE(now, seen.Time) << "the game's time went back, " << times;
        EXPECT_GE(now, seen.Time + real - deviceOff) << "the game's time ran slower than real time, " << times;
        EXPECT_LE(now, std::max(seen.Time + real + movedWhileOff, device))
            << "the game's time counted more than the real time since or the device's clock, " << times;
        // The calendar: a day of the game's time with no claim offers one, and the streak starts again only when a
        // whole day of it went by without one.
        if (zoneMoved) {
            // The days of the calendar are those of the zone it stands in.
            claimedDays.clear();
            if (seen.LastClaim != DateTime::MinValue())
                claimedDays.insert(seen.LastClaim.ToUniversalTime().ToLocalTime().Date());
        } else if (!Resolve<IDailyRewardService>()->CanClaimReward())
            EXPECT_TRUE(claimedDays.contains(local.Date())) << "today's card is withheld";
        else
            EXPECT_FALSE(claimedDays.contains(local.Date())) << "today's card is offered twice";
        EXPECT_LE(Calendar()->GetLastClaimedDateTimeIndex(), local);
        const int card = Calendar()->GetDayIndex();
        if (!zoneMoved && (claimed ? card == 1 && seen.Card != 0 : card != seen.Card))
            EXPECT_TRUE(seen.LastClaim != DateTime::MinValue() &&
                        (seen.LastClaim + TimeSpan::FromDays(1)).Date() < local.Date())
                << "the calendar's streak of " << seen.Card << " started again with the last claim on "
                << seen.LastClaim.ToString("o");
        // The events: a tracked one goes only at its end, and keeps its points and its place while it is tracked.
        // (Which event a day of another zone runs is the calendar's: a move of zone tracks them afresh.)
        if (zoneMoved) {
            solo = trackSolo();
            competition = trackCompetition();
        }
        if (Solo()->GetEventId() == solo.Id) {
            EXPECT_EQ(Solo()->GetScore(), solo.Points) << solo.Id << " lost its points";
        } else {
            if (!solo.Id.empty())
                EXPECT_GE(local, solo.End) << solo.Id << " was closed before its end";
            solo = trackSolo();
        }
        if (Competition()->GetEventId() == competition.Id) {
            EXPECT_EQ(Competition()->GetLeaderboardData()->PointsCount, competition.Points)
                << competition.Id << " lost its points";
            EXPECT_EQ(Competition()->GetLeaderboardPosition(), competition.Place)
                << competition.Id << " lost its place";
        } else {
            if (!competition.Id.empty())
                EXPECT_GE(local, competition.End) << competition.Id << " was closed before its end";
            competition = trackCompetition();
        }
        // Bought time, hearts and their countdowns.
        const TimeSpan noAds = Resolve<INoAdsService>()->PeriodBeforeExpire();
        EXPECT_LE(noAds, TimeSpan::FromDays(30));
        EXPECT_GE(noAds, TimeSpan::Zero());
        if (now < boughtTo)
            EXPECT_TRUE(Resolve<INoAdsService>()->IsActive()) << "bought time was lost";
        // What is left of a period goes down at the pace of the game's time, so that none of it is had twice.
        const auto spent = [&](TimeSpan left) { return std::max(left - (now - seen.Time), TimeSpan::Zero()); };
        EXPECT_LE(noAds, spent(seen.NoAds))
            << "the period without advertisements ran longer than was bought, " << times;
        const auto hearts = Hearts()->GetHealthStatus(false);
        EXPECT_GE(hearts.Hearts, 0);
        EXPECT_LE(hearts.Hearts, 5);
        EXPECT_GE(hearts.TimeToNextHeart, TimeSpan::Zero());
        EXPECT_LE(hearts.TimeToNextHeart, heartTakes);
        EXPECT_GE(hearts.FreeTimeLeft, TimeSpan::Zero());
        EXPECT_LE(hearts.FreeTimeLeft, TimeSpan::FromMinutes(15) * freePeriods);
        EXPECT_LE(hearts.FreeTimeLeft, spent(seen.Unlimited) + boughtHearts)
            << "unlimited hearts ran longer than were bought, " << times;
        boughtHearts = {};
        // Unlimited hearts fill them up; else they come back one a restore interval of the game's time.
        unlimitedHearts = unlimitedHearts || hearts.FreeTimeLeft > TimeSpan::Zero();
        const TimeSpan passed = now - seen.Time;
        const std::int64_t due =
            passed < seen.NextHeart ? 0 : 1 + (passed - seen.NextHeart).Ticks() / heartTakes.Ticks();
        if (seen.Unlimited == TimeSpan::Zero() && !unlimitedHearts)
            EXPECT_LE(hearts.Hearts - seen.Hearts, due)
                << "hearts came back faster than the game's time, in " << passed.ToString();
        // Bought unlimited hearts last their length of UTC time, and, with none spent or bought, a heart comes every
        // restore interval of it: on the grid of the one that was due.
        EXPECT_EQ(hearts.FreeTimeLeft, std::max(unlimitedTo - now, TimeSpan::Zero()))
            << "unlimited hearts did not last their length, " << times;
        EXPECT_EQ(noAds, std::max(boughtTo - now, TimeSpan::Zero())) << "the days without advertisements, " << times;
        if (seen.Unlimited == TimeSpan::Zero() && !unlimitedHearts && !spentAHeart && seen.Hearts < 5) {
            const std::int64_t come =
                passed <= seen.NextHeart ? 0 : 1 + (passed - seen.NextHeart - TimeSpan(1)).Ticks() / heartTakes.Ticks();
            const int expected = static_cast<int>(std::min<std::int64_t>(seen.Hearts + come, 5));
            EXPECT_EQ(hearts.Hearts, expected) << "hearts in " << passed.ToString() << ", " << times;
            if (expected < 5)
                EXPECT_EQ(hearts.TimeToNextHeart, seen.NextHeart + heartTakes * static_cast<double>(come) - passed)
                    << "the next heart, " << times;
        }
        // What the status bar and the offers' buttons show, within the second in which their labels turn.
        const auto shows = [&](std::string_view path, TimeSpan left, const std::function<std::string(TimeSpan)>& as) {
            if (!IsVisible(path))
                return;
            const std::string text = TextOf(path);
            EXPECT_TRUE(text == as(left) || text == as(left + TimeSpan::FromSeconds(1)))
                << path << " shows " << text << " where " << as(left) << " is left, " << times;
        };
        const auto countdown = [](TimeSpan left) {
            return Core::Utilities::LocalizationUtility::GetNormalizedTimer(
                left, Resolve<Core::Services::ILocalization>().Get());
        };
        if (hearts.FreeTimeLeft > TimeSpan::Zero())
            shows("Hearts/Label", hearts.FreeTimeLeft, countdown);
        else if (hearts.Hearts == 5)
            shows("Hearts/Label", {}, [](TimeSpan) { return std::string("Full"); });
        else
            shows("Hearts/Label", hearts.TimeToNextHeart,
                  [](TimeSpan left) { return Format("{0}:{1:D2}", left.Minutes(), left.Seconds()); });
        if (const std::optional<DateTime> offerEnds = Resolve<Features::Shop::IChainOfferService>()->TimeExpire())
            shows("ChainOfferButton/Timer/Label", std::max(TimeBetween(now, *offerEnds), TimeSpan::Zero()), countdown);
        // The starter pack's time runs once its popup has started it.
        if (const TimeSpan left = Resolve<IShopConfig>()->GetStarterPackLeftTimer();
            left > TimeSpan::Zero() && Resolve<IShopConfig>()->GetStarterPackElapsedTime() > TimeSpan::Zero())
            shows("StarterPackButton/Timer/Label", left, countdown);
        EXPECT_GE(Solo()->GetScore(), 0);
        seen = {now,
                RealTime(),
                hearts.Hearts,
                hearts.TimeToNextHeart,
                hearts.FreeTimeLeft,
                noAds,
                Calendar()->GetDayIndex(),
                Calendar()->GetLastClaimedDateTimeIndex()};
    };
    // A level: a heart, the event's items, sometimes a quarter hour of unlimited hearts.
    const auto level = [&] {
        Hearts()->UseHealth();
        spentAHeart = true;
        const int items = pick(5);
        Solo()->AddScore(items);
        if (Solo()->GetEventId() == solo.Id)
            solo.Points += items;
        if (pick(3) == 0) {
            unlimitedTo = std::max(unlimitedTo, GameClock::UtcNow()) + TimeSpan::FromMinutes(15);
            Hearts()->MakeFreePeriod(TimeSpan::FromMinutes(15));
            boughtHearts += TimeSpan::FromMinutes(15);
            ++freePeriods;
            unlimitedHearts = true;
        }
        _driver->Wait(1 + pick(10));
    };

    for (int step = 0; step < 14 && !HasFailure(); ++step) {
        const double moves[] = {Hour, Day, 30 * Day, Year};
        claimed = false;
        unlimitedHearts = false;
        spentAHeart = false;
        zoneMoved = false;
        deviceOff = {};
        movedWhileOff = {};
        switch (pick(9)) {
        case 0:
        case 1: {
            const double by = moves[pick(4)] * (pick(2) ? 1 : -1);
            steps.push_back(Format("clock {0}", by));
            Move(by);
            break;
        }
        case 2: {
            if (_zone && pick(3) > 0) {
                // To a little before the zone's next change of offset, ahead of the game's time.
                const DateTime from = std::max(GameClock::UtcNow(), Clock::UtcNow());
                const std::vector<DateTime> changes = MachineZoneScope::Changes(from, from + TimeSpan::FromDays(370));
                if (!changes.empty()) {
                    const DateTime to = changes.front() - TimeSpan::FromSeconds(1 + pick(3600));
                    steps.push_back("clock to " + to.ToString("o") + ", before a change of offset");
                    Move((to - Clock::UtcNow()).TotalSeconds());
                    break;
                }
            }
            const DateTime to = pick(2) ? DateTime(1970, 1, 1, 12, 0, 0) : DateTime(2100, 6, 1, 12, 0, 0);
            steps.push_back("clock to " + to.ToString("o"));
            Move((to - DateTime::UtcNow()).TotalSeconds());
            break;
        }
        case 3:
            steps.push_back("restart");
            Restart(moveZone);
            break;
        case 4:
            steps.push_back("claim");
            claimed = ClaimIfDue();
            if (claimed)
                EXPECT_TRUE(claimedDays.insert(GameClock::Now().Date()).second) << "a second card on one day";
            break;
        case 5: {
            // Set back, and then right or a little short of it: at once, across a level, while the game is closed or
            // across a start of the device.
            const double back =
                pick(5) == 0 ? (DateTime::UtcNow() - DateTime(1970, 1, 1, 12, 0, 0)).TotalSeconds() : moves[pick(4)];
            const double shortBy = std::array{0.0, 1.0, 60.0}[pick(3)];
            const int between = pick(4);
            steps.push_back(
                Format("clock {0}{1}, {2} {3}", -back, between == 1 ? ", level" : "",
                       std::array{"clock", "clock", "restart with clock", "restart device with clock"}[between],
                       back - shortBy));
            Move(-back);
            unlimitedHearts = Hearts()->GetHealthStatus(false).FreeTimeLeft > TimeSpan::Zero();
            if (between == 1)
                level();
            const auto setRight = [&] { Clock::Advance(TimeSpan::FromSeconds(back - shortBy)); };
            const DateTime quitAt = GameClock::UtcNow();
            if (between == 2)
                Restart(setRight);
            else if (between == 3)
                RestartDevice({}, [&] {
                    setRight();
                    // A clock already before 1970 goes there by a move ahead, and so back again.
                    if (Clock::UtcNow() < quitAt - TimeSpan::FromMinutes(1))
                        movedWhileOff = std::max(TimeSpan::FromSeconds(back - shortBy), TimeSpan::Zero());
                });
            else
                Move(back - shortBy);
            break;
        }
        case 8: {
            // The device off for a while: its clock runs on meanwhile, or is set to the game's time, or a little
            // short of it, by its end.
            deviceOff = std::array{TimeSpan::Zero(), TimeSpan::FromMinutes(1), TimeSpan::FromHours(1),
                                   TimeSpan::FromDays(1), TimeSpan::FromDays(30)}[pick(5)];
            const int setTo = pick(4);
            const double shortBy = std::array{0.0, 1.0, 60.0}[std::max(setTo - 1, 0)];
            steps.push_back(Format("restart device off for {0}{1}", deviceOff.ToString(),
                                   setTo == 0 ? std::string() : Format(", clock set {0} s short", shortBy)));
            unlimitedHearts = Hearts()->GetHealthStatus(false).FreeTimeLeft > TimeSpan::Zero();
            const DateTime right = GameClock::UtcNow() + deviceOff - TimeSpan::FromSeconds(shortBy);
            RestartDevice(deviceOff, [&] {
                if (setTo > 0)
                    Clock::Advance(right - Clock::UtcNow());
                moveZone();
            });
            break;
        }
        default:
            steps.push_back("level");
            level();
            break;
        }
        SCOPED_TRACE("after " + Join(", ", steps));
        check();
        // A day without a competition or a solo event says so as an error; nothing else may.
        for (const std::string& error : _driver->TakeErrors())
            EXPECT_THAT(error, testing::HasSubstr("Nothing events available"));
    }
}

int SeedsToRun(int byDefault) {
    const char* count = std::getenv("CLOCK_SEEDS");
    return std::getenv("CLOCK_SEED") ? 1 : count ? std::max(std::atoi(count), 1) : byDefault;
}

std::string ZoneOfRun(const testing::TestParamInfo<std::tuple<int, std::string>>& run) {
    const auto& [seed, zone] = run.param;
    return Format("{0}_{1}", zone.empty() ? std::string("Utc") : NameOfZone(zone), seed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClockMovesAtRandom,
                         testing::Combine(testing::Range(0, SeedsToRun(3)), testing::Values(std::string())), ZoneOfRun);
INSTANTIATE_TEST_SUITE_P(Zones, ClockMovesAtRandom,
                         testing::Combine(testing::Range(0, SeedsToRun(1)),
                                          testing::Values(ZonesThatChange()[0], ZonesThatChange()[1],
                                                          ZonesThatChange()[2], std::string(Travels))),
                         ZoneOfRun);

}
}
}
