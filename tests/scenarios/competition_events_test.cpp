/*
 * Runs the whole game against a set clock and checks how a timed competition is chosen from the
 * calendar, scored, saved and loaded again. Each test prepares its config overlay and, where
 * needed, a save before the start, then waits for GameState and resolves the services it
 * questions. Points go in through the score rule and are read back from the progress record, while
 * the rivals come from the event service. Restarts separate what was saved from what was only in
 * memory, so services are resolved anew after them.
 */
#include "core/services/event_calendar_service.h"
#include "game/features/events/competition_event_hooks.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/competitions/competition_views.h"
#include "runtime/files.h"
#include "runtime/preferences.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {

using namespace Core::Data;
using Features::Events::CompetitionEventScoreRule;
using Features::Events::ICompetitionEventService;
using Features::ProgressSystem::ICompetitionEventProgress;

namespace {

// There are two ways in: BootOn begins without a prepared save, and StartOnTheTrackedCup runs on a
// folder that WriteTheTrackedCup must have filled first.
class CompetitionEvents : public ShellScenario {
protected:
    // Leaves ShowCompetitionEventAfterLevel as shipped, so a test that scores after this start
    // sets the event's id and type itself.
    void BootOn(DateTime now) {
        Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        LaunchAt(now);
        AwaitState("GameState");
        _driver->Wait(1);
    }
    /// Writes a save of a player whose golden cup is under way, with 7 points, into the folder; answers its keys.
    static Json WriteTheTrackedCup(const std::filesystem::path& folder) {
        // The fixture is looked up beside this source, so the saves folder has to move with it.
        Json written = Json::Parse(
            Files::ReadText(std::filesystem::path(__FILE__).parent_path() / "saves/golden_cup_tracked.json"));
        Preferences::Open(folder);
        // A value that isn't a string is stored as an integer, so the fixture can hold nothing
        // else at its top level; nested records such as CompetitionEvent are JSON text inside a
        // string.
        for (const auto& [key, value] : written.Members()) {
            if (value.IsString())
                Preferences::SetString(key, value.AsString());
            else
                Preferences::SetInt(key, value.AsInt());
        }
        // The store is closed before Start is given the same folder as its data.
        Preferences::Close();
        return written;
    }
    /// Starts on that save, on the cup's day, with the competitions open from the first level.
    void StartOnTheTrackedCup(const std::filesystem::path& folder) {
        Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        Patch("remote/ftue_config.json", R"("ShowCompetitionEventAfterLevel": 32)",
              R"("ShowCompetitionEventAfterLevel": 0)");
        Start({.Data = folder, .Overlay = OverlayFolder(), .Now = DateTime(2026, 1, 14, 10, 0, 5, DateTimeKind::Utc)});
        AwaitState("GameState");
    }
    // Sorted, so that two lists compare equal whenever the names match, even after the rivals have
    // changed places.
    static std::vector<std::string> Rivals() {
        std::vector<std::string> names;
        for (const auto& member : Resolve<ICompetitionEventService>()->GetLeaderboardMembers())
            if (!member->Profile()->IsLocalPlayerProfile())
                names.push_back(member->Profile()->Nickname());
        std::ranges::sort(names);
        return names;
    }
    // Leaves the player's own cups out, so a rise in the sum can only come from the rivals.
    static int RivalPoints() {
        int points = 0;
        for (const auto& member : Resolve<ICompetitionEventService>()->GetLeaderboardMembers())
            if (!member->Profile()->IsLocalPlayerProfile())
                points += member->CupsCount();
        return points;
    }
};

TEST_F(CompetitionEvents, TheShippedCalendarRunsTheGoldenCupOnAnOddWednesdayAndItsRivalsPlayOn) {
    BootOn(DateTime(2026, 1, 14, 10, 0, 0, DateTimeKind::Utc));
    const auto calendar = Resolve<Core::Services::IEventCalendarService>();
    EXPECT_EQ(calendar->CheckAvailableCompetitionEvent(EventId::GoldenCup).EventID, "cup_y2026_m1_w3_d3");
    const EventResponse running = Resolve<ICompetitionEventService>()->GetAvailableEvent();
    EXPECT_EQ(running.EventType, EventId::GoldenCup);

    const auto progress = Resolve<ICompetitionEventProgress>();
    // The record must name the running cup before the score rule is used, since no popup has
    // started it here.
    progress->SetEventId(running.EventID);
    progress->SetEventType(running.EventType);
    Resolve<CompetitionEventScoreRule>()->ImplementScore(5);
    EXPECT_EQ(progress->GetLeaderboardData()->PointsCount, 5);
    const auto rivals = Rivals();
    ASSERT_EQ(rivals.size(), 19U);
    // Taken before the restart and the clock's move, as the baseline that the rivals have to pass.
    const int before = RivalPoints();

    _driver->Restart();
    AwaitState("GameState");
    // Five hours take 10:00 to 15:00 on the same day, still inside the cup, so its id must hold
    // while the rivals gain points.
    Do("clock 18000");
    EXPECT_EQ(Resolve<ICompetitionEventProgress>()->GetEventId(), "cup_y2026_m1_w3_d3");
    EXPECT_EQ(Rivals(), rivals);
    EXPECT_GT(RivalPoints(), before);

    // Two days on, the diamond cup has taken over.
    Do("clock 172800");
    // Wednesday the 14th plus two days is Friday the 16th, hence d3 in the cup's id and d5 in this
    // one.
    EXPECT_EQ(Resolve<ICompetitionEventService>()->GetAvailableEvent().EventID, "diamond_y2026_m1_w3_d5");
}
TEST_F(CompetitionEvents, ASaveOfAGoldenCupUnderWayLoadsWithItsPointsRivalsAndButton) {
    const Files::TemporaryFolder save;
    const Json written = WriteTheTrackedCup(save.Path());
    // Parsed a second time because the record is itself a string in the save. The expected names
    // come from the fixture, not from anything the game has computed.
    const Json record = Json::Parse(written.At("CompetitionEvent").AsString());
    std::vector<std::string> savedRivals;
    for (const Json& bot : record.At("CupLeaderboardData").At("BotMembers").Items())
        savedRivals.push_back(bot.At("data").At("Profile").At("Nickname").AsString());
    std::ranges::sort(savedRivals);

    StartOnTheTrackedCup(save.Path());
    _driver->Wait(2);
    const auto progress = Resolve<ICompetitionEventProgress>();
    EXPECT_EQ(progress->GetEventId(), "cup_y2026_m1_w3_d3");
    EXPECT_EQ(progress->GetEventType(), EventId::GoldenCup);
    EXPECT_EQ(progress->GetLeaderboardData()->PointsCount, 7);
    EXPECT_EQ(Rivals(), savedRivals);
    EXPECT_TRUE(Resolve<Features::Events::ICompetitionEventProvider>()->GetButtonView());

    Resolve<CompetitionEventScoreRule>()->ImplementScore(2);
    EXPECT_EQ(progress->GetLeaderboardData()->PointsCount, 9);
    // Scoring must leave the same rivals in place, not draw new ones.
    EXPECT_EQ(Rivals(), savedRivals);
}
// Whatever a damaged save says, a win costs what it always does: the points are held to what play can reach, the
// rivals, whom the player's points speed up, win no more in an hour than a rival can, and they play no longer than
// a competition can run, so the start, the win and the record stay small.
TEST_F(CompetitionEvents, ALeaderboardPastWhatPlayReachesCostsAWinNoMore) {
    using Features::ProgressSystem::CompetitionEventLeaderboardData;
    const Files::TemporaryFolder save;
    WriteTheTrackedCup(save.Path());
    StartOnTheTrackedCup(save.Path());
    const auto date = [](const char* text) { return Json::Object({{"Data", text}}); };
    const struct {
        int Points;
        /// The leaderboard's run, where the save's own is not kept.
        std::optional<std::pair<Json, Json>> Run;
        // Text expected in the single error that the start logs; null skips that check.
        const char* Fault;
    } cases[] = {
        {100'000, {}, nullptr},
        {10'000'000, {}, "the competition's points"},
        {INT_MAX, {}, "the competition's points"},
        {7, std::pair(date("0001-01-02T00:00:00.0000000+00:00"), date("9999-12-30T00:00:00.0000000")),
         "the competition's rivals"},
    };
    for (const auto& [saved, run, fault] : cases) {
        SCOPED_TRACE(saved);
        // The cases share one save, so each starts from the record that the case before it left,
        // with its win and its hour played.
        Json record = Json::Parse(Preferences::GetString("CompetitionEvent"));
        Json leaderboard = record.At("CupLeaderboardData");
        leaderboard.Set("PointsCount", Json(saved));
        if (run) {
            leaderboard.Set("StartChampionshipSessionDate", run->first);
            leaderboard.Set("EndChampionshipSessionDate", run->second);
        }
        // The leaderboard was edited as a separate value and has to be put back, or the record
        // would keep its old points.
        record.Set("CupLeaderboardData", leaderboard);
        Preferences::SetString("CompetitionEvent", record.Dump());
        _driver->Restart();
        AwaitState("GameState");
        _driver->Wait(2);
        // A saved 7 stays 7, while INT_MAX comes down to MostPoints; adding the win to this held
        // value also keeps the sum below from overflowing.
        const int held = std::min(saved, CompetitionEventLeaderboardData::MostPoints);
        if (fault)
            EXPECT_THAT(_driver->TakeErrors(), testing::ElementsAre(testing::HasSubstr(fault)));
        const auto progress = Resolve<ICompetitionEventProgress>();
        ASSERT_EQ(progress->GetEventId(), "cup_y2026_m1_w3_d3");
        EXPECT_EQ(progress->GetLeaderboardData()->PointsCount, held);

        // A win, and the hour after it, in which the rivals race on.
        Resolve<CompetitionEventScoreRule>()->ImplementScore(3);
        EXPECT_EQ(progress->GetLeaderboardData()->PointsCount,
                  std::min(held + 3, CompetitionEventLeaderboardData::MostPoints));
        Do("clock 3600");
        // The names are dropped: the call asks the service for its leaderboard after the hour has
        // passed, before the points to come are counted.
        Rivals();
        size_t pending = 0;
        // Keeps the longest queue among the rivals, so one rival over the hourly limit is enough
        // to fail.
        for (const auto& bot : progress->GetLeaderboardData()->BotMembers)
            pending = std::max(pending, bot.data.IncrementalTimePoints.size());
        EXPECT_LE(pending, size_t{CompetitionEventLeaderboardData::MostPointsAnHour}) << "a rival's points to come";
        _driver->Wait(1);
        EXPECT_LT(Preferences::GetString("CompetitionEvent").size(), 300'000U);
    }
}
TEST_F(CompetitionEvents, ADeliveredCalendarWithAnImpossibleSlotGivesWayToTheShippedOne) {
    // Day 9 is the only thing wrong with this slot, and the overlay has to be in place before the
    // start reads the calendar.
    Overlay("remote/delivered/event_calendar_data.json",
            R"({"EventList": [], "EventSoloList": [], "EventCompetitionData": [
                {"EventType": 11, "EventId": "cup", "Week": 1, "Day": 9, "StartTime": "09:00:00", "Duration": 48}]})");
    BootOn(DateTime(2026, 1, 14, 10, 0, 0, DateTimeKind::Utc));
    // Exactly one error may be logged, and it must name both the calendar and the allowed range.
    EXPECT_THAT(_driver->TakeErrors(),
                testing::ElementsAre(testing::AllOf(testing::HasSubstr("\"event_calendar_data\""),
                                                    testing::HasSubstr("outside 1 to 7"))));
    EXPECT_EQ(Resolve<ICompetitionEventService>()->GetAvailableEvent().EventID, "cup_y2026_m1_w3_d3");
}

}
}
