#include "core/network/network_time.h"
#include "core/views/view_model.h"
#include "driver/screen_tree.h"
#include "engine/render/bitmap.h"
#include "game/components/rewards/reward_panel.h"
#include "game/features/events/competition_event_hooks.h"
#include "game/features/events/competition_event_rule.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/competitions/competition_views.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "puzzle/api/chip_types.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::Events {
namespace {

using Core::Data::EventId;
using ProgressSystem::ICompetitionEventProgress;

/// The golden cup of the shipped calendar runs from Wednesday 14 January 2026, 09:00, for 48 hours; its goal is 20.
const DateTime GoldenCupRuns(2026, 1, 14, 10, 0, 0, DateTimeKind::Utc);
/// The firefly event runs from Monday 12 January 2026 for 57 hours.
const DateTime FireflyRuns(2026, 1, 12, 10, 0, 0, DateTimeKind::Utc);
constexpr int TwoDays = 2 * 24 * 3600;

class CompetitionScreens : public MainScreenScenario {
protected:
    void BootAt(DateTime now) {
        Assets::SetOverlay({});
        std::string ftue = Assets::ReadText("remote/ftue_config.json");
        for (const auto& [from, to] :
             {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
              std::pair{R"("ShowCompetitionEventAfterLevel": 32)", R"("ShowCompetitionEventAfterLevel": 0)"}})
            ftue.replace(ftue.find(from), std::string_view(from).size(), to);
        Overlay("remote/ftue_config.json", ftue);
        LaunchAt(now);
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
    }
    void Restart() {
        _driver->Restart();
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(2);
    }
    void CloseStartedPopup() {
        AwaitView("ICompetitionStartedPopupView");
        Press("Play");
        Await("the started popup to close", [] { return !IsShown("ICompetitionStartedPopupView"); });
    }
    void Press(const std::string& path) {
        Await(path + " to take a tap", [&] { return CanPress(path); });
        _driver->Wait(0.4);
        _driver->Tap(path);
    }
    /// Taps through every reward panel that is up or comes within a few seconds.
    void ClaimPanels() {
        _driver->Wait(1);
        while (IsShown("IRewardPanelView")) {
            _driver->TapAt({540, 1700});
            _driver->Wait(1);
        }
    }
    /// What a won level worth that many points leaves behind, and its flight to the button.
    void Score(int points) {
        Resolve<CompetitionEventScoreRule>()->ImplementScore(points);
        _flight = Resolve<CompetitionEventRewardRule>()->TryAnimateResources({});
    }
    void AwaitFlight() {
        Await("the points' flight", [&] { return _flight.IsDone(); }, 60);
    }

    static Ref<ICompetitionEventProgress> Progress() { return Resolve<ICompetitionEventProgress>(); }
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
    static bool LivesAreFree() { return !Hearts()->Health().OutOfFreePeriod().first; }
    static std::string Label(std::string_view path) { return TextOf(path); }
    /// Gives the rivals points, so that the player ends where the test wants.
    static void RivalsScore(int rivals, int points) {
        const auto data = Progress()->GetLeaderboardData();
        for (int rival = 0; rival < rivals && rival < static_cast<int>(data->BotMembers.size()); ++rival)
            data->BotMembers[static_cast<size_t>(rival)].data.BotScore = points;
        Progress()->SetLeaderboardData(data);
    }

    Task<> _flight;
};

TEST_F(CompetitionScreens, ACupStartsOnceItsPointsFlyIntoTheButtonAndItsLivesWaitForAnotherPanel) {
    BootAt(GoldenCupRuns);
    CloseStartedPopup();
    EXPECT_EQ(Progress()->GetEventId(), "cup_y2026_m1_w3_d3");
    EXPECT_EQ(Label("GoldenCupButton/Prepare/Bar/Label"), "0/20");
    Restart();
    EXPECT_FALSE(IsShown("ICompetitionStartedPopupView"));

    Score(5);
    AwaitFlight();
    _driver->Wait(0.5);
    EXPECT_EQ(Label("GoldenCupButton/Prepare/Bar/Label"), "5/20");

    // The level that reaches the goal also fills another feature's box, whose panel is up first.
    const Task<> other = Views()->Show<Components::IRewardPanelView>(Make<Components::RewardPanelInput>(
        Core::ResourceSystem::ResourceBundle{{{Core::ResourceSystem::ResourceType::Coins, 5}}}, ""));
    _driver->Wait(1);
    Score(15);
    _driver->Wait(3);
    EXPECT_FALSE(LivesAreFree());
    EXPECT_FALSE(Progress()->IsPrepareRewardClaimed());
    _driver->TapAt({540, 1700});
    Await("the other panel to close", [&] { return other.IsDone(); });
    AwaitView("IRewardPanelView");
    ClaimPanels();
    EXPECT_TRUE(LivesAreFree());
    EXPECT_TRUE(Progress()->IsPrepareRewardClaimed());
    AwaitView("ICompetitionLeaderboardView");
    Press("GoldenCupLeaderboard/Panel/Close");
    Await("the leaderboard to close", [] { return !IsShown("ICompetitionLeaderboardView"); });
    EXPECT_TRUE(Progress()->IsForcedShowLeaderboard());

    // No second start reward.
    Score(3);
    AwaitFlight();
    _driver->Wait(2);
    EXPECT_FALSE(IsShown("IRewardPanelView"));
}

TEST_F(CompetitionScreens, AFirstPlaceIsClaimedOnceEvenWhenTheGameStopsDuringItsPanel) {
    BootAt(GoldenCupRuns);
    CloseStartedPopup();
    Resolve<CompetitionEventScoreRule>()->ImplementScore(1000);
    Progress()->SetPrepareRewardClaimed(true);
    Progress()->SetForcedShowLeaderboard(true);
    Restart();
    EXPECT_EQ(Label("GoldenCupButton/PlaceText"), "1");

    Do("clock " + std::to_string(TwoDays));
    _driver->Wait(1);
    EXPECT_EQ(Label("GoldenCupButton/Timer/Label"), "CLAIM");
    EXPECT_TRUE(IsVisible("GoldenCupButton/Badge"));
    EXPECT_TRUE(Resolve<ICompetitionEventService>()->GetEventAvailable().second);

    // The countdown ended on the main screen, so the next visit offers the result at once.
    const int coins = Coins();
    const auto first = Resolve<ICompetitionEventConfigService>()->ResourceBundles().front().ResourceCases;
    const int prize = std::ranges::find(first, Core::ResourceSystem::ResourceType::Coins,
                                        &Core::ResourceSystem::ResourceCase::ResourceType)
                          ->Count;
    Restart();
    AwaitView("ICompetitionLeaderboardView");
    Press("GoldenCupLeaderboard/Panel/Claim");
    AwaitView("IRewardPanelView");
    Restart();
    EXPECT_EQ(Coins(), coins);
    EXPECT_NE(Progress()->GetEventType(), EventId::None);

    // The panel is up, and then the coins are on their way to their counter: stopping at either pays once.
    Restart();
    AwaitView("ICompetitionLeaderboardView");
    Press("GoldenCupLeaderboard/Panel/Claim");
    AwaitView("IRewardPanelView");
    ClaimPanels();
    Restart();
    EXPECT_EQ(Coins(), coins + prize);
    EXPECT_FALSE(IsShown("ICompetitionLeaderboardView"));
    EXPECT_FALSE(IsVisible("GoldenCupButton"));
    EXPECT_EQ(Progress()->GetEventType(), EventId::DiamondCup);
}

TEST_F(CompetitionScreens, TheEleventhPlaceEndsWithoutAPrizeAndACupBelowItsGoalJustLeaves) {
    BootAt(GoldenCupRuns);
    CloseStartedPopup();
    Resolve<CompetitionEventScoreRule>()->ImplementScore(20);
    Progress()->SetPrepareRewardClaimed(true);
    Progress()->SetForcedShowLeaderboard(true);
    RivalsScore(10, 5000);
    Resolve<ICompetitionEventService>()->GetLeaderboardMembers();
    Do("clock " + std::to_string(TwoDays));
    _driver->Wait(1);
    EXPECT_EQ(Progress()->GetLeaderboardPosition(), 11);
    EXPECT_EQ(Label("GoldenCupButton/Timer/Label"), "ENDED");
    EXPECT_FALSE(IsVisible("GoldenCupButton/Badge"));

    const int coins = Coins();
    Press("GoldenCupButton");
    AwaitView("ICompetitionLeaderboardView");
    _driver->Wait(1);
    EXPECT_EQ(Label("GoldenCupLeaderboard/Panel/Claim/Label"), "OK");
    Press("GoldenCupLeaderboard/Panel/Claim");
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IRewardPanelView"));
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(IsVisible("GoldenCupButton"));

    // The diamond cup took over; it ends with its goal missed.
    AwaitView("ICompetitionStartedPopupView");
    EXPECT_EQ(Progress()->GetEventId(), "diamond_y2026_m1_w3_d5");
    Press("Play");
    _driver->Wait(1);
    EXPECT_TRUE(IsVisible("DiamondCupButton"));
    Do("clock " + std::to_string(3 * 24 * 3600));
    _driver->Wait(2);
    EXPECT_FALSE(IsVisible("DiamondCupButton"));
    EXPECT_TRUE(IsVisible("GoldenCupButton")) << "the next week's cup";
    EXPECT_FALSE(Resolve<ICompetitionEventService>()->GetEventAvailable().second);
}

TEST_F(CompetitionScreens, TwoQuickOpeningsMakeOneLeaderboardAndItsListPinsThePlayersRow) {
    BootAt(GoldenCupRuns);
    CloseStartedPopup();
    Resolve<CompetitionEventScoreRule>()->ImplementScore(20);
    Progress()->SetPrepareRewardClaimed(true);
    Progress()->SetForcedShowLeaderboard(true);
    RivalsScore(19, 500);
    const auto provider = Resolve<ICompetitionEventProvider>();
    const Task<> first = provider->ShowEventLeaderboardScreen(EventId::GoldenCup);
    const Task<> second = provider->ShowEventLeaderboardScreen(EventId::GoldenCup);
    EXPECT_TRUE(second.IsDone());
    AwaitView("ICompetitionLeaderboardView");
    _driver->Wait(1.5);
    EXPECT_EQ(FindAllVisible("GoldenCupLeaderboard/Panel/Ribbon").size(), 1U);

    // The list stands at the player's row, the last; at the top the row is out of sight, and a copy stays below.
    EXPECT_EQ(Progress()->GetLeaderboardPosition(), 20);
    Do("drag 540 800 540 1500");
    _driver->Wait(1.5);
    EXPECT_TRUE(IsVisible("Medal"));
    EXPECT_TRUE(IsVisible("BottomAnchor/GoldenCupRow"));
    Press("BottomAnchor/GoldenCupRow/Background");
    _driver->Wait(0.7);
    EXPECT_FALSE(IsVisible("BottomAnchor/GoldenCupRow"));
}

TEST_F(CompetitionScreens, ThePinnedRowHidesTheRowsThatScrollUnderIt) {
    struct Case {
        const char* Edge;
        int RivalPoints;  // 500 leaves the player last, pinned at the bottom; 0 first, pinned at the top.
        const char* Pin;  // Scrolls the player's row out past that edge.
        const char* Move; // Then moves the rows under the copy a little.
    };
    for (const Case& each : {Case{"BottomAnchor", 500, "drag 540 800 540 1500", "drag 540 960 540 900"},
                             Case{"TopAnchor", 0, "drag 540 1500 540 800", "drag 540 900 540 960"}}) {
        SCOPED_TRACE(each.Edge);
        BootAt(GoldenCupRuns);
        CloseStartedPopup();
        Resolve<CompetitionEventScoreRule>()->ImplementScore(20);
        Progress()->SetPrepareRewardClaimed(true);
        Progress()->SetForcedShowLeaderboard(true);
        RivalsScore(19, each.RivalPoints);
        const Task<> shown = Resolve<ICompetitionEventProvider>()->ShowEventLeaderboardScreen(EventId::GoldenCup);
        AwaitView("ICompetitionLeaderboardView");
        _driver->Wait(1.5);
        Do(each.Pin);
        _driver->Wait(1.5);
        const auto boundsOf = [](const Handle<Node>& target) {
            Rect bounds;
            for (const VisibleNode& node : VisibleNodes())
                bounds = node.Target == target ? node.Bounds : bounds;
            return bounds;
        };
        // The copy stays where it is while other rows pass under it, so that its picture is the same at each stop.
        const auto pinned = [&] {
            const Handle<Node> row = FindVisible(std::string(each.Edge) + "/GoldenCupRow/Background");
            const std::string file = testing::TempDir() + "pinned_row.png";
            _driver->Shot(file);
            return std::pair(Bitmap::ReadPng(file), boundsOf(row));
        };
        const auto [first, where] = pinned();
        Do(each.Move);
        _driver->Wait(1.5);
        const auto [second, again] = pinned();
        ASSERT_EQ(where.Min(), again.Min());
        ASSERT_GT(where.Width, 0);
        const Rect list = boundsOf(FindVisible("List/Viewport"));
        const auto differing = [&](float top, float bottom) {
            int count = 0;
            for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) {
                for (int x = static_cast<int>(where.X); x < static_cast<int>(where.Max().x); ++x)
                    count += first.At(x, y) != second.At(x, y);
            }
            return count;
        };
        const bool atTop = std::string_view(each.Edge) == "TopAnchor";
        const float away = atTop ? where.Max().y + 10 : where.Y - 300;
        ASSERT_GT(differing(away, away + 290), 0) << "The rows beside the copy did not move.";
        // From the list's edge over the row's whole slot (its card, the card's rounded corners and the gaps above and
        // below it): no sliver of a row shows between the edge and the copy.
        EXPECT_EQ(atTop ? differing(list.Y, where.Max().y + 4) : differing(where.Y - 4, list.Max().y), 0)
            << "of the pinned row's pixels changed as rows moved under it";
    }
}

TEST_F(CompetitionScreens, AWholeFortnightOfCompetitionsStartsScoresEndsAndPaysEachOnce) {
    struct Slot {
        std::string Kind;
        std::string Id;
        DateTime End;
    };
    const std::vector<Slot> slots{
        {"FireflyEvent", "firefly_y2026_m1_w3_d1", DateTime(2026, 1, 14, 9, 0, 0, DateTimeKind::Utc)},
        {"GoldenCup", "cup_y2026_m1_w3_d3", DateTime(2026, 1, 16, 9, 0, 0, DateTimeKind::Utc)},
        {"DiamondCup", "diamond_y2026_m1_w3_d5", DateTime(2026, 1, 19, 0, 0, 0, DateTimeKind::Utc)},
        {"GoldenCup", "cup_y2026_m1_w4_d1", DateTime(2026, 1, 22, 0, 0, 0, DateTimeKind::Utc)},
        {"FireflyEvent", "firefly_y2026_m1_w4_d4", DateTime(2026, 1, 26, 0, 0, 0, DateTimeKind::Utc)}};
    BootAt(DateTime(2026, 1, 12, 0, 30, 0, DateTimeKind::Utc));
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.Id);
        AwaitView("ICompetitionStartedPopupView");
        Press(slot.Kind + "StartedPopup/Panel/Play");
        Await("the started popup to close", [&] { return !IsShown("ICompetitionStartedPopupView"); });
        EXPECT_EQ(Progress()->GetEventId(), slot.Id);
        EXPECT_TRUE(IsVisible(slot.Kind + "Button")) << "each kind's button in its own look";

        Score(Resolve<ICompetitionEventConfigService>()->GetPrepareConfig().GoalCount);
        AwaitView("IRewardPanelView");
        ClaimPanels();
        AwaitView("ICompetitionLeaderboardView");
        Press(slot.Kind + "Leaderboard/Panel/Close");
        Await("the leaderboard to close", [&] { return !IsShown("ICompetitionLeaderboardView"); });
        Resolve<CompetitionEventScoreRule>()->ImplementScore(1000);
        const auto prize = Resolve<ICompetitionEventConfigService>()->ResourceBundles().front().ResourceCases;
        const int coins = Coins() + std::ranges::find(prize, Core::ResourceSystem::ResourceType::Coins,
                                                      &Core::ResourceSystem::ResourceCase::ResourceType)
                                        ->Count;

        const TimeSpan left = slot.End - Core::Network::NetworkTime::GetLocalTime();
        Do(Format("clock {0}", static_cast<int>(left.TotalSeconds()) + 60));
        _driver->Wait(1);
        Restart();
        AwaitView("ICompetitionLeaderboardView");
        Press(slot.Kind + "Leaderboard/Panel/Claim");
        AwaitView("IRewardPanelView");
        ClaimPanels();
        _driver->Wait(3);
        EXPECT_EQ(Coins(), coins);
        Restart();
        EXPECT_EQ(Coins(), coins);
    }
}

// The cup ends as the player opens the story at its first repair, whose tutorial takes its turn at the gate and lets
// the player go nowhere but to its mark. The next competition's popup comes by itself and waits for the main screen,
// and the solo event's next occurrence waits for the gate too; neither may keep the stage from taking taps.
TEST_F(CompetitionScreens, ACupThatEndsAsTheStoryOpensLeavesTheFirstRepairsTutorialItsTurn) {
    BootAt(GoldenCupRuns);
    CloseStartedPopup();
    AwaitUnlocked();
    Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>()->MarkStageVisited("signal_arrival");
    Resolve<ProgressSystem::IEnergyProgress>()->AddEnergies(20);
    SetLevelNumber(20);
    _driver->Wait(1);
    TapAndWait("GoStoryButton/Button");
    AwaitState("StoryState");
    ASSERT_FALSE(Views()->IsCreatedOrShown<Screens::Main::IMainScreenView>());
    // Two days on: the cup is over, its successor's popup and the solo event's next one are queued.
    Do(Format("clock {0}", TwoDays));
    Await(
        "the tutorial's hand",
        [this] {
            if (IsShown("ITutorialHandView"))
                return true;
            _driver->Wait(0.5);
            _driver->TapAt({540, 1500});
            return false;
        },
        120);
    const int energy = Resolve<ProgressSystem::IEnergyProgress>()->GetEnergy();
    Do("tap QuestMark/Button");
    Await("the repair to be paid", [&] { return Resolve<ProgressSystem::IEnergyProgress>()->GetEnergy() < energy; });
    Await("the tutorial to go", [] { return !IsShown("ITutorialHandView"); });
    EXPECT_EQ(Game::DescribeGame().State, "StoryState");
}

TEST_F(CompetitionScreens, ASaveOfAKindThatIsNoCompetitionStartsAfresh) {
    BootAt(GoldenCupRuns);
    CloseStartedPopup();
    Progress()->SetEventId("duck_y2026_m1_w3_d3");
    Progress()->SetEventType(EventId::RubberDuck);
    Restart();
    EXPECT_EQ(Progress()->GetEventId(), "cup_y2026_m1_w3_d3");
    EXPECT_TRUE(IsShown("ICompetitionEventButtonView"));
}

TEST_F(CompetitionScreens, CupsThatLandAfterTheirCompetitionLapsedLookForNoButton) {
    // Only the golden cup runs, so that nothing takes over when it ends.
    Overlay("remote/delivered/event_calendar_data.json", R"({"EventList": [], "EventSoloList": [],
        "EventCompetitionData": [
            {"EventType": 11, "EventId": "cup", "Week": 1, "Day": 3, "StartTime": "09:00:00", "Duration": 48}]})");
    BootAt(GoldenCupRuns);
    CloseStartedPopup();

    // The date moves past the cup's end while its points are in the air, far below its goal.
    Score(5);
    _driver->Wait(0.1);
    Do("clock " + std::to_string(TwoDays));
    AwaitFlight();
    _driver->Wait(2);
    EXPECT_EQ(Progress()->GetEventType(), EventId::None);
    EXPECT_FALSE(IsShown("ICompetitionEventButtonView"));
    // No competition runs now, which the calendar reports as it always does.
    for (const std::string& error : _driver->TakeErrors())
        EXPECT_THAT(error, testing::HasSubstr("Nothing events available"));
}

TEST_F(CompetitionScreens, TheFireflyEventPutsItsTilesOnTheBoardAndShowsItsPlaceWithAHash) {
    BootAt(FireflyRuns);
    AwaitView("ICompetitionStartedPopupView");
    Press("Play");
    EXPECT_EQ(Progress()->GetEventType(), EventId::FlyingLight);
    const auto chips = Resolve<ICompetitionEventChipsProvider>()->GetOverridableTypes();
    ASSERT_EQ(chips.size(), 1U);
    EXPECT_EQ(chips.front()->name, "FireFly");

    EXPECT_EQ(Label("FireflyEventButton/Prepare/Reward/Label"), "30m");
    EXPECT_EQ(Label("FireflyEventButton/Prepare/Bar/Label"), "0/15");
    const auto button = Resolve<ViewModel>()->GetView<ICompetitionEventButtonView>();
    button->SetLeaderboardVisual(7, 9);
    EXPECT_EQ(Label("FireflyEventButton/PlaceText"), "#7");
}

}
}
