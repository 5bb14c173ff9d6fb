/*
 * Exercises the competition event: how rivals earn points over the hours, how members are ranked
 * and named, when a competition waits for its result, and how its countdown ends. The first tests
 * call the generators and the sorter directly with fixed dates. The later ones use a fixture that
 * writes one golden cup into the configuration, sets a virtual clock and resolves the services
 * from a child container. They meet in the progress record: Track writes the id, kind and points,
 * and the services work from these when asked for the event, the members or a score.
 */
#include "game/features/events/competition_event_hooks.h"
#include "game/features/events/competition_event_services.h"
#include "game/features/events/event_calendar_service.h"
#include "progress_fixture.h"
#include "runtime/random.h"

namespace Pelagrin::Game::Features::Events {

using namespace Core::Data;
using Core::Services::ICompetitionMember;
using ProgressSystem::BotData;

namespace {

TEST(CompetitionRivals, AnHourOfNPointsYieldsNMinusOneAtMinutesWithinIt) {
    Pelagrin::Random::Shared().Seed(7);
    BotData bot;
    const DateTime hour(2026, 1, 14, 10);
    // The bounds 3 and 4 act as a range without its upper end, so the hour is worth N = 3 and 3 -
    // 1 = 2 moments are stored.
    BotRules::GenerateIncrementalPoints(bot, 3, 4, hour, hour.AddHours(1), 1);
    ASSERT_EQ(bot.IncrementalTimePoints.size(), 2U);
    for (const auto& moment : bot.IncrementalTimePoints)
        EXPECT_TRUE(moment.Data >= hour && moment.Data < hour.AddHours(1));
    // Neither call adds a moment: N = 1 leaves 1 - 1 = 0, and a factor of 0 cancels an hour worth
    // 5. That the size stays at 2 also shows that the generator appends to the list and does not
    // replace it.
    BotRules::GenerateIncrementalPoints(bot, 1, 2, hour, hour.AddHours(1), 1);
    BotRules::GenerateIncrementalPoints(bot, 5, 6, hour, hour.AddHours(1), 0);
    EXPECT_EQ(bot.IncrementalTimePoints.size(), 2U);

    // ProgressStatus hands over the moments reached by the given time and takes them off the list.
    // A minute before the hour none is due, so the count is 0 with a default date; at its end both
    // are due and the list is left empty. Asking for the end first would drain the list.
    EXPECT_EQ(BotRules::ProgressStatus(bot, hour.AddMinutes(-1)), std::pair(0, DateTime()));
    EXPECT_EQ(BotRules::ProgressStatus(bot, hour.AddHours(1)).first, 2);
    EXPECT_TRUE(bot.IncrementalTimePoints.empty());
}

TEST(CompetitionRivals, AClockSetBackNeverHandsOutTheSameHoursTwice) {
    const DateTime start(2026, 1, 14, 9);
    const DateTime end = start.AddHours(48);
    BotData bot{.BotsInvolveType = BotsInvolveType::Involved};
    // A started hour counts whole: 5.5 hours become 6, each worth two moments, 12 in all. The
    // vector carries one factor per hour.
    BotRules::UpdateProgress(bot, 3, 4, std::vector<float>(6, 1), start, start.AddHours(5.5), end);
    EXPECT_EQ(bot.LastHourWasCalculate, 6);
    EXPECT_EQ(bot.IncrementalTimePoints.size(), 12U);

    // With the clock back at two hours, fewer have passed than LastHourWasCalculate records, so
    // the counter stays at 6 and nothing is added. If it followed the clock back, hours three to
    // six would be paid out again once time caught up.
    BotRules::UpdateProgress(bot, 3, 4, std::vector<float>(3, 1), start, start.AddHours(2), end);
    EXPECT_EQ(bot.LastHourWasCalculate, 6);
    EXPECT_EQ(bot.IncrementalTimePoints.size(), 12U);

    BotData leaver{.BotsInvolveType = BotsInvolveType::Leaved};
    BotRules::UpdateProgress(leaver, 3, 4, std::vector<float>(6, 1), start, start.AddHours(5.5), end);
    EXPECT_TRUE(leaver.IncrementalTimePoints.empty());
}

TEST(CompetitionRivals, TheHourOfThePlayersLastPointSpeedsTheRivals) {
    // From 13:00 the factors cover four hours, one more than the 3 passed in. The last point at
    // 14:20 falls in the second of them, whose factor rises to 2, in line with 1 + 0.1 * 10.
    const auto factors = ResistanceCalculate::CalculateAllResistanceForSession(DateTime(2026, 1, 14, 13), 3,
                                                                               DateTime(2026, 1, 14, 14, 20), 0.1F, 10);
    EXPECT_THAT(factors, testing::ElementsAre(1.0F, 2.0F, 1.0F, 1.0F));
}

Ref<ICompetitionMember> Member(int cups, int hour, bool player = false) {
    auto profile = Make<Player::Profile>();
    profile->SetIsLocalPlayerProfile(player);
    auto member = Make<CompetitionMember>(profile);
    member->SetCupsCount(cups);
    member->SetLastAddedCupDateTime(DateTime(2026, 1, 14, hour));
    return member;
}

TEST(CompetitionRivals, RanksByPointsThenTimeWithThePlayerLeadingTies) {
    // c leads on cups, 7 against 5. Between the tied rivals a and b the later cup ranks higher,
    // 10:00 before 9:00. Sort also writes the place, counted from 1, into the members: p holds 2
    // and b holds 4.
    const auto a = Member(5, 10), b = Member(5, 9), p = Member(5, 11, true), c = Member(7, 8);
    const auto sorted = ScrollSorter::Sort({a, b, p, c});
    EXPECT_THAT(sorted, testing::ElementsAre(c, p, a, b));
    EXPECT_EQ(p->Place(), 2);
    EXPECT_EQ(b->Place(), 4);
    // Being the player settles ties but does not outweigh points: with 1 cup against 3 and 2 the
    // player ends last.
    const auto last = Member(1, 12, true);
    EXPECT_EQ(ScrollSorter::Sort({Member(3, 9), last, Member(2, 8)}).back(), last);
}

TEST(CompetitionRivals, NamesComeFromTheListsWithDigitsOrASobriquet) {
    Pelagrin::Random::Shared().Seed(3);
    const NameGenerator names;
    for (int draw = 0; draw < 50; ++draw) {
        const std::string name = names.GetName();
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 20U) << name;
    }
    // With one entry in both lists the base name is known and must occur in the result, whatever
    // was added around it.
    EXPECT_EQ(NameGenerator({"Ada"}, {"Captain"}).GetName().find("Ada") != std::string::npos, true);
}

TEST(CompetitionRivals, RivalsOfOneCompetitionHaveDistinctNames) {
    // Both lists are shorter than the 19 rivals, so plain names run out. The generator has to vary
    // them by what it adds, and must still find a free name when its single base name is taken.
    for (const auto& list : {std::vector<std::string>{"Leif", "Ada", "Bo"}, std::vector<std::string>{"Leif"}}) {
        Pelagrin::Random::Shared().Seed(5);
        const NameGenerator names(list, {"Captain"});
        std::vector<std::string> taken;
        for (int rival = 0; rival < 19; ++rival) {
            const std::string name = names.GetDistinctName(taken);
            EXPECT_EQ(std::ranges::count(taken, name), 0) << name;
            taken.push_back(name);
        }
    }
}

// A fixed multiplier, which makes a won level worth 5 points in the golden cup tests below.
struct FixedMultiplier final : ::Mahjong::API::IMultiplierConfigService {
    int CurrentMultiplier() const override { return 5; }
    int CurrentMultiplier(::Mahjong::API::LevelDifficulty) const override { return 5; }
    int HardLevel() const override { return 2; }
    int NormalLevel() const override { return 1; }
    int SuperHardLevel() const override { return 3; }
};

// Tests start at 10:00 on 14 January 2026, one hour into a golden cup that opened at 9:00 and runs
// 48 hours, until 9:00 on the 16th. The documents and the clock are set before the constructor
// calls Restart, so the services start with both in place.
class CompetitionEventTest : public ProgressSystem::ProgressFixture {
protected:
    CompetitionEventTest() {
        _documents->Calendar.EventCompetitionData = {{.EventType = EventId::GoldenCup,
                                                      .EventId = "cup",
                                                      .Week = 1,
                                                      .Day = 3,
                                                      .StartTime = TimeSpan(9, 0, 0),
                                                      .Duration = 48}};
        auto& cup = _documents->Competitions.Containers["GoldenCupConfigContainer"];
        _documents->Competitions.IsFeatureEnabled = true;
        cup.CompetitionPrepareConfig.GoalCount = 20;
        cup.LeaderboardCompetitionConfig.LevelToUpdateBotConfig = 10;
        // Bounds of 3 and 4 give a rival two points an hour at factor 1. The 19 involve types
        // match 19 rivals, who make a leaderboard of 20 with the player.
        cup.LeaderboardCompetitionConfig.EasyBotConfig = {.MaximumTimePoints = 4,
                                                          .MinimumTimePoints = 3,
                                                          .InvolveTypes = std::vector(19, BotsInvolveType::Involved),
                                                          .StartingMahjongLevelForGenerateSelfBranch = 3};
        Clock::UseVirtual(DateTime(2026, 1, 14, 10));
        Restart();
    }

    // Builds the services anew, with a fresh child container for the events. Tests call it again
    // to play a restart or to bring in changed documents. The multiplier has to be bound before
    // Initialize, so that it is there for the services that need it.
    void Restart() {
        Start();
        _events = _container->CreateChild();
        EventCalendarInstaller::Install(*_events);
        CompetitionEventServicesInstaller::Install(*_events);
        _events->Bind<FixedMultiplier>();
        _events->Initialize();
    }

    Ref<ICompetitionEventService> Service() const { return _events->Resolve<ICompetitionEventService>(); }
    Ref<ProgressSystem::ICompetitionEventProgress> Progress() const {
        return _events->Resolve<ProgressSystem::ICompetitionEventProgress>();
    }

    // Makes the given golden cup the tracked one and sets the player's points; the rivals and the
    // rest of the leaderboard data stay as they were.
    void Track(const std::string& id, int points) {
        Progress()->SetEventId(id);
        Progress()->SetEventType(EventId::GoldenCup);
        auto data = Progress()->GetLeaderboardData();
        data->PointsCount = points;
        Progress()->SetLeaderboardData(data);
    }

    Ref<Container> _events;
};

TEST_F(CompetitionEventTest, ATrackedCompetitionThatEndedWaitsForItsResultOnlyPastTheGoal) {
    // The first value tells whether an event is running, the second whether a finished one waits
    // for its result.
    EXPECT_EQ(Service()->GetEventAvailable(), std::pair(true, false));
    Track("cup_y2026_m1_w3_d3", 0);
    EXPECT_EQ(Service()->GetEventAvailable(), std::pair(true, false));

    // One hour past the end, so the first value is false from here on. The points decide the
    // second: 0 leaves nothing available and logs an error, while 20, the goal count, turns it
    // true. One point less also withholds the start reward.
    Clock::UseVirtual(DateTime(2026, 1, 16, 10));
    EXPECT_EQ(Service()->GetEventAvailable(), std::pair(false, false));
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("Nothing events available")));
    Track("cup_y2026_m1_w3_d3", 20);
    EXPECT_EQ(Service()->GetEventAvailable(), std::pair(false, true));
    EXPECT_TRUE(Service()->CanGiveStartReward());
    Track("cup_y2026_m1_w3_d3", 19);
    EXPECT_FALSE(Service()->CanGiveStartReward());
    TakeErrors();
}

TEST_F(CompetitionEventTest, RivalsAreMadeOnceKeptOverARestartAndPlayOnWhileAway) {
    Track("cup_y2026_m1_w3_d3", 20);
    Service()->UpdateLeaderboardData();
    auto members = Service()->GetLeaderboardMembers();
    ASSERT_EQ(members.size(), 20U);
    std::vector<std::string> names;
    int before = 0;
    for (const auto& member : members) {
        names.push_back(member->Profile()->Nickname());
        if (!member->Profile()->IsLocalPlayerProfile())
            before += member->CupsCount();
    }
    // Taking the members below 20 points from the total leaves those with 20 or more, the player
    // included, and that number is the expected place.
    EXPECT_EQ(Progress()->GetLeaderboardPosition(),
              members.size() - std::ranges::count_if(members, [](auto& m) { return m->CupsCount() < 20; }));
    // The services are replaced while the progress record stays, so equal names afterwards must
    // come from the record. The clock moves before the members are asked for, and that call lets
    // the rivals catch up.
    Restart();
    Clock::Advance(TimeSpan::FromHours(5));
    members = Service()->GetLeaderboardMembers();
    int after = 0;
    std::vector<std::string> again;
    for (const auto& member : members) {
        again.push_back(member->Profile()->Nickname());
        if (!member->Profile()->IsLocalPlayerProfile())
            after += member->CupsCount();
    }
    // New scores can change the order of the members, so the names are compared sorted. Sorting
    // also puts equal names side by side, where adjacent_find would see them.
    std::ranges::sort(names);
    std::ranges::sort(again);
    EXPECT_EQ(names, again);
    EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
    // Each rival earns two points an hour here.
    EXPECT_GE(after, before + 19 * 2 * 4);

    // Past the end no new points are made.
    Clock::UseVirtual(DateTime(2026, 1, 17, 10));
    // Brings the rivals up to the end of the competition before the total is taken. Without it,
    // the call ten hours later would still add the remaining hours and the sums would differ.
    Service()->GetLeaderboardMembers();
    // Adds what a rival has scored to the moments still pending. Points pass from the pending list
    // to the score as time goes on, so the sum grows only when new ones are made.
    const int total = [&] {
        int sum = 0;
        for (const auto& bot : Progress()->GetLeaderboardData()->BotMembers)
            sum += bot.data.BotScore + static_cast<int>(bot.data.IncrementalTimePoints.size());
        return sum;
    }();
    Clock::Advance(TimeSpan::FromHours(10));
    Service()->GetLeaderboardMembers();
    int later = 0;
    for (const auto& bot : Progress()->GetLeaderboardData()->BotMembers)
        later += bot.data.BotScore + static_cast<int>(bot.data.IncrementalTimePoints.size());
    EXPECT_EQ(later, total);
    TakeErrors();
}
TEST_F(CompetitionEventTest, AWonLevelAddsItsPointsToTheTrackedCompetitionOnly) {
    auto result = Make<::Mahjong::API::SessionResult>();
    result->ResultType = ::Mahjong::API::SessionResultType::Success;
    const auto score = _events->Resolve<CompetitionEventScoreRule>();
    score->OnSessionEnded(result, {});
    EXPECT_EQ(Progress()->GetLeaderboardData()->PointsCount, 0);

    // Track creates no rivals: the 19 found afterwards come from the score rule, which also stamps
    // the data with the virtual time, 10:00.
    Track("cup_y2026_m1_w3_d3", 0);
    score->OnSessionEnded(result, {});
    EXPECT_EQ(Progress()->GetLeaderboardData()->PointsCount, 5);
    EXPECT_EQ(Progress()->GetCollectedCountFromLevel(), 5);
    EXPECT_EQ(Progress()->GetLeaderboardData()->BotMembers.size(), 19U);
    EXPECT_EQ(Progress()->GetLeaderboardData()->LastSavedProgressTime.Data, DateTime(2026, 1, 14, 10));

    result->ResultType = ::Mahjong::API::SessionResultType::Failed;
    score->OnSessionEnded(result, {});
    EXPECT_EQ(Progress()->GetLeaderboardData()->PointsCount, 5);
}

TEST_F(CompetitionEventTest, AWonLevelScoresByItsKindsRecordAndOnlyForTheTrackedKind) {
    auto result = Make<::Mahjong::API::SessionResult>();
    result->AddEntity("FireFly", 4);
    const auto score = _events->Resolve<::Mahjong::API::ICompetitionEventScoreService>();
    // Tracked is the kind in the progress record, Asked the one the caller names. Points need the
    // two to match, while the info block follows Asked alone: a diamond cup asked for during a
    // golden cup scores 0 but keeps its own block.
    struct Case {
        EventId Tracked;
        EventId Asked;
        int Points;
        std::string InfoBlock;
    };
    // The golden cup scores the multiplier, 5; flying light scores the number of FireFly entities
    // in the result, 4.
    for (const Case& each : {Case{EventId::GoldenCup, EventId::GoldenCup, 5, "event_golden_cup"},
                             Case{EventId::GoldenCup, EventId::DiamondCup, 0, "event_diamond_cup"},
                             Case{EventId::FlyingLight, EventId::FlyingLight, 4, "fire_fly"},
                             Case{EventId::FlyingLight, EventId::GoldenCup, 0, "event_golden_cup"},
                             Case{EventId::RubberDuck, EventId::RubberDuck, 0, ""}}) {
        SCOPED_TRACE(ToString(each.Tracked) + " asked for " + ToString(each.Asked));
        Progress()->SetEventType(each.Tracked);
        EXPECT_EQ(score->Score(each.Asked, *result), each.Points);
        EXPECT_EQ(score->InfoBlockOf(each.Asked), each.InfoBlock);
        // GetScore takes no kind and goes by the tracked one, so it can be compared only where
        // both are the same.
        if (each.Asked == each.Tracked)
            EXPECT_EQ(score->GetScore(*result), each.Points);
    }
}

TEST_F(CompetitionEventTest, AKindWhoseSettingsTheDocumentLeavesOutNeverRuns) {
    // An unknown key does not fail the read, and a kind that the text leaves out is not found,
    // instead of turning up with default settings.
    const auto read = FromJsonText<CompetitionEventConfigContainer>(R"({"IsFeatureEnabled": true,
        "FireflyConfigContainer": {"CompetitionPrepareConfig": {"GoalCount": 15}}, "Unknown": 3})");
    EXPECT_TRUE(read.IsFeatureEnabled);
    ASSERT_TRUE(read.Find("FireflyConfigContainer"));
    EXPECT_EQ(read.Find("FireflyConfigContainer")->CompetitionPrepareConfig.GoalCount, 15);
    EXPECT_FALSE(read.Find("GoldenCupConfigContainer"));

    // The diamond cup runs by the calendar, but has no settings.
    _documents->Calendar.EventCompetitionData.front().EventType = EventId::DiamondCup;
    Restart();
    EXPECT_FALSE(_events->Resolve<ICompetitionEventConfigService>()->HasSettings(EventId::DiamondCup));
    EXPECT_TRUE(_events->Resolve<ICompetitionEventConfigService>()->HasSettings(EventId::GoldenCup));
    EXPECT_FALSE(Service()->GetAvailableEvent().Available);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("Nothing events available")));
}

TEST_F(CompetitionEventTest, WinsWithinADayAreCountedForTheHardRivals) {
    Track("cup_y2026_m1_w3_d3", 0);
    auto result = Make<::Mahjong::API::SessionResult>();
    result->ResultType = ::Mahjong::API::SessionResultType::Success;
    const auto rule = _events->Resolve<CompetitionEventBotsUpdaterRule>();
    // Both wins fall at 10:00 and count up to 2. The third comes 25 hours later, at 11:00 on the
    // 15th: the count returns to 0, without that win, and the stored date moves to its time.
    rule->OnSessionEnded(result, {});
    rule->OnSessionEnded(result, {});
    EXPECT_EQ(Progress()->GetCompletedLevelsForUpdateBots(), 2);
    Clock::Advance(TimeSpan::FromHours(25));
    Track("cup_y2026_m1_w3_d3", 0); // still the same cup: it runs until the 16th at 09:00
    rule->OnSessionEnded(result, {});
    EXPECT_EQ(Progress()->GetCompletedLevelsForUpdateBots(), 0);
    EXPECT_EQ(Progress()->GetDateTimeToUpdateBots(), DateTime(2026, 1, 15, 11));
}
// A clock turned back changes nothing: the countdown shows what is left, never more than the competition's own length.
TEST_F(CompetitionEventTest, TheCountdownShowsNoMoreThanTheCompetitionsLengthWhateverTheClockSays) {
    // 46 hours at 10:00, read before the wall clock is moved. The countdown must still show
    // exactly this when the clock is set back by years.
    const TimeSpan left = DateTime(2026, 1, 16, 8) - GameClock::Now();
    ASSERT_LE(left, TimeSpan::FromDays(2));
    std::vector<TimeSpan> ticks;
    Service()->OnTimerUpdated.Subscribe(_events.Get(), [&](bool, TimeSpan left) { ticks.push_back(left); });
    for (const DateTime back : {DateTime(2025, 1, 14, 10), DateTime(1970, 1, 1)}) {
        SCOPED_TRACE(back.ToString("o"));
        // Negative, as both dates lie before the virtual clock. Taking it off again at the end of
        // the pass restores the clock for the next one.
        const TimeSpan shift = back - DateTime::Now();
        Clock::Advance(shift);
        auto group = std::make_shared<DisposableGroup>();
        Service()->RunUpdateTimer(group, DateTime(2026, 1, 14, 8), DateTime(2026, 1, 16, 8));
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.back(), left);
        // Stops this pass's timer before the clock returns, so that it adds no further ticks.
        group->Dispose();
        Clock::Advance(-shift);
    }
}

TEST_F(CompetitionEventTest, TheCountdownTicksAtOnceAndStopsItsGroupAtTheEnd) {
    std::vector<std::pair<bool, TimeSpan>> ticks;
    Service()->OnTimerUpdated.Subscribe(_events.Get(),
                                        [&](bool isOver, TimeSpan left) { ticks.emplace_back(isOver, left); });
    auto group = std::make_shared<DisposableGroup>();
    // The first tick comes inside this call, before a frame has run, so the subscription has to be
    // made first.
    Service()->RunUpdateTimer(group, DateTime(2026, 1, 14, 9), DateTime(2026, 1, 14, 10, 0, 1));
    ASSERT_EQ(ticks.size(), 1U);
    EXPECT_EQ(ticks[0], std::pair(false, TimeSpan(0, 0, 1)));
    Wait(1.5);
    // The last tick reports the end and the one before it does not, so the end is announced once.
    // The timer disposes its group itself, and waiting longer adds no tick.
    EXPECT_TRUE(ticks.back().first);
    EXPECT_LE(ticks.back().second, TimeSpan());
    EXPECT_FALSE(ticks[ticks.size() - 2].first);
    EXPECT_TRUE(group->IsDisposed());
    const size_t count = ticks.size();
    Wait(1);
    EXPECT_EQ(ticks.size(), count);

    // A countdown that has ended before it starts leaves nothing running.
    auto late = std::make_shared<DisposableGroup>();
    // An hour past its end already: the call sends one final tick and disposes the group before it
    // returns, hence count + 1.
    Service()->RunUpdateTimer(late, DateTime(2026, 1, 14, 8), DateTime(2026, 1, 14, 9));
    EXPECT_TRUE(late->IsDisposed());
    Wait(1);
    EXPECT_EQ(ticks.size(), count + 1);
}

}
}
