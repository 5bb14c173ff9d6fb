/*
 * Runs the main screen through a driver and checks the solo events: their announcement, widget,
 * saved record, stage rewards, and the handover from one event to the next as the clock moves.
 * Most tests open the game past the needed level, close the first popup, write a win into the
 * record and start the payoff, then tap through its panels and compare coins, stage and score.
 * Restarts show what was saved. The fixtures lay their own configuration over the remote files in
 * their constructors, before the game opens and reads it.
 */
#include "core/views/view_model.h"
#include "game/components/rewards/reward_panel.h"
#include "game/features/events/solo/solo_event_rule.h"
#include "game/features/events/solo/solo_event_views.h"
#include "game/features/progress_system/currency_progress.h"
#include "platform/desktop/desktop_quenzel.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/level.h"
#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/session.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::Events {
namespace {

using Core::Data::EventId;
using ::Mahjong::API::CollectMechanics;
using testing::HasSubstr;

// Goals count within their stage, not from the event's start: 65 items finish all three, 10 + 20 +
// 30, with 5 over. The Energy reward of 0 stands for an entry that gives nothing.
constexpr std::string_view Stages = R"([
    {"Stage": 10, "ChestId": "a", "RewardConfig": [{"ResourceType": "Coins", "Count": 100}]},
    {"Stage": 20, "ChestId": "b", "RewardConfig": [{"ResourceType": "Coins", "Count": 200}, {"ResourceType": "Energy", "Count": 0}]},
    {"Stage": 30, "ChestId": "c", "RewardConfig": [{"ResourceType": "Coins", "Count": 300}]}])";

/// Every kind with the same lists, and the frogs, which run on the driver's first day, with their own.
std::string SoloConfig(std::string_view frogs, std::string_view others = Stages) {
    std::string json = R"({"EventAvailable": true)";
    for (const EventId kind : EnumValues<EventId>()) {
        const std::string_view stages = kind == EventId::VovozeDivud ? frogs : others;
        // Doubled braces print as single ones. The kind fills {0} and its list {1}, so the plain
        // and the tickets configuration of a kind get the same stages. Each piece starts with a
        // comma, as it follows an earlier entry.
        json += Format(R"(, "{0}ConfigContainer": {{"{0}ConfigData": {{"{0}Config": {1}}}, )"
                       R"("{0}TicketsConfigData": {{"{0}Config": {1}}}}})",
                       kind, stages);
    }
    return json + "}";
}

class SoloEvents : public MainScreenScenario {
protected:
    SoloEvents() {
        // A derived fixture's constructor runs after this one and lays its own text over the same
        // path, which then takes the place of this list.
        Overlay("remote/solo_events_config.json", SoloConfig(Stages));
        // The shop that opens by itself at level 25 stays out of the way of the events' popups.
        Patch("remote/ftue_config.json", R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])");
    }

    /// A player past the level from which solo events show, back on the main screen.
    void OpenAtLevel(int level = 30) {
        // The level can be set only on a running game, and the restart makes the game start with
        // it, which is when the events are announced.
        OpenMainScreen();
        SetLevelNumber(level);
        _driver->Restart();
        AwaitState("GameState");
    }
    /// Whether the popup that announces a kind is open, by its title.
    static bool IsAnnouncing(std::string_view title) {
        constexpr std::string_view Title = "SoloEventPopup/Panel/Ribbon/Title";
        // The title is read last, once the popup is known to be shown and its title visible.
        return IsShown("ISoloBasicEventPopupView") && IsVisible(Title) && TextOf(Title) == title;
    }
    void AwaitAnnouncement(const std::string& title) {
        Await("the popup of " + title, [&] { return IsAnnouncing(title); });
    }
    /// Closes the popup that announces the running kind.
    void CloseAnnouncement(const std::string& title = "Frog Pond") {
        AwaitAnnouncement(title);
        // The popup can be open before its button answers, and a tap sent too early would be lost.
        Await("the popup to take a tap", [] { return CanPress("SoloEventPopup/Panel/Play"); });
        _driver->Wait(0.5);
        _driver->Tap("SoloEventPopup/Panel/Play");
        AwaitUnlocked();
    }
    /// With four items in the bar, wins thirty more: two stages' worth. Answers the coins before.
    int WinThirtyAtFour() {
        OpenAtLevel();
        CloseAnnouncement();
        Record()->SetScore(4);
        // Set along with the score so that the bar starts from what the player already has. The
        // later win then takes the score from 4 to 34: 10 and 20 are paid off and 4 remain.
        Record()->SetInitialProgressBarScore(4);
        const int coins = Coins();
        WinItems(30);
        return coins;
    }
    /// Taps through every reward panel until the payoff has ended; answers how many were opened.
    int ClaimPanels(const Task<>& payoff) {
        // Counts changes from closed to open, so a panel that stays up through many polls counts
        // once. Two panels with no closed moment seen between them would count as one.
        int opened = 0;
        bool open = false;
        Await(
            "the main screen to unlock",
            [&] {
                if (IsShown("IRewardPanelView")) {
                    opened += open ? 0 : 1;
                    open = true;
                    _driver->TapAt({540, 700});
                } else {
                    open = false;
                }
                // The payoff may be done while its panel is still up, and the panel may be gone
                // before the screen takes taps, so all three are needed.
                return payoff.IsDone() && !IsShown("IRewardPanelView") && CanPress("GoMahjongButton/Play");
            },
            90);
        return opened;
    }
    /// What a won level leaves in the record.
    static void WinItems(int count) {
        Record()->AddScore(count);
        // The score is what the stages are paid from, while the collected count is what the payoff
        // still has to show, as in "x30". It is back at 0 once a payoff has been credited.
        Record()->SetCollectedCount(count);
    }

    static Ref<ProgressSystem::ISoloBasicEventProgress> Record() {
        return Resolve<ProgressSystem::ISoloBasicEventProgress>();
    }
    static Ref<SoloBasicEventFlowRule> Rule() { return Resolve<SoloBasicEventFlowRule>(); }
    // Looked up anew at each call, as the view changes with restarts and goes away with the event.
    // The handle can be empty, so tests check it before they use it.
    static Handle<ISoloBasicEventWidgetView> Widget() {
        return Resolve<ViewModel>()->GetView<ISoloBasicEventWidgetView>();
    }
    static CollectMechanics Creatures() { return Resolve<::Mahjong::API::ISlotMechanicsProvider>()->Current(); }
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
};

TEST_F(SoloEvents, TheFrogPondAnnouncesItselfOncePutsFrogsOnTheSlotRowAndCountsAWin) {
    OpenAtLevel();
    AwaitAnnouncement("Frog Pond");
    _driver->Wait(1);
    EXPECT_EQ(TextOf("SoloEventPopup/Panel/Ribbon/Title"), "Frog Pond");
    EXPECT_THAT(TextOf("SoloEventPopup/Panel/Well/Description"), HasSubstr("Frogs hop onto the slot row"));
    EXPECT_EQ(TextOf("SoloEventPopup/Panel/Stage/Label"), "0/10");
    EXPECT_EQ(TextOf("SoloEventPopup/Panel/Prize/Count"), "300");
    EXPECT_EQ(Creatures(), CollectMechanics::Frogs);
    CloseAnnouncement();
    ASSERT_TRUE(Widget());
    EXPECT_EQ(Widget()->ShownProgress(), "0/10");
    EXPECT_EQ(TextOf("SoloEventWidget/Name"), "Frog Pond");

    // That the popup was shown is part of the saved record, so a new start must not announce the
    // same occurrence again, while the widget and the frogs come back.
    _driver->Restart();
    AwaitState("GameState");
    AwaitUnlocked();
    EXPECT_FALSE(IsAnnouncing("Frog Pond")) << "The popup announces each occurrence once.";
    ASSERT_TRUE(Widget());
    EXPECT_EQ(Creatures(), CollectMechanics::Frogs);

    // A tap on the widget shows the popup again.
    TapAndWait("SoloEventWidget");
    CloseAnnouncement();
}

// The popup that announces a kind at a start shows the time left from its first frame, not from the timer's next tick:
// no frame shows it with an empty timer.
TEST_F(SoloEvents, TheAnnouncementShowsItsTimeLeftFromItsFirstFrame) {
    std::vector<std::string> timers;
    // Looks at each frame, because a label that is empty for one frame only would slip past a
    // check made after a wait.
    _eachFrame = [&timers] {
        constexpr std::string_view Label = "SoloEventPopup/Panel/Timer/Label";
        if (IsShown("ISoloBasicEventPopupView") && IsVisible(Label))
            timers.push_back(TextOf(Label));
    };
    OpenAtLevel();
    AwaitAnnouncement("Frog Pond");
    _driver->Wait(0.5);
    // The callback refers to the local list, so it is taken off before the test ends.
    _eachFrame = nullptr;
    // Each holds for an empty list too, so without this line the next check would pass with
    // nothing sampled.
    ASSERT_FALSE(timers.empty());
    EXPECT_THAT(timers, testing::Each(testing::Not(testing::IsEmpty())));
    // From Monday noon, 30 of the event's 42 hours are left. A moment later that is 29 hours and
    // some minutes, shown as 1 day and 5 hours.
    EXPECT_EQ(timers.back(), "01d 05h");
}

TEST_F(SoloEvents, ASavedOccurrenceLoadsAsItWasWrittenUnderTheNumberOfItsKind) {
    OpenAtLevel();
    CloseAnnouncement();
    const std::string id = Record()->GetEventId();
    Record()->SetScore(7);
    Record()->SetInitialProgressBarScore(7);
    _driver->Wait(0.1);
    // Compared character by character, so the names, the order of the fields, the form of the
    // dates and the number 6 for this kind are all fixed. A change to any of them would no longer
    // match records that players have saved.
    const std::string saved =
        Format(R"({{"Score":7,"EventId":"{0}","StageIndex":0,"EventType":6,"CollectedCount":0,)"
               R"("IsEventCompleted":false,"IsStartedPopupShowed":true,"InitialProgressBarScore":7,)"
               R"("StartDate":{{"Data":"2026-03-02T00:00:00.0000000Z"}},)"
               R"("EndDate":{{"Data":"2026-03-03T18:00:00.0000000Z"}}}})",
               id);
    EXPECT_EQ(Do("pref SoloBasicEvent").At("value").AsString(), saved);

    // Written without the dates, the collected count and the completed flag: a record that lacks
    // them must still load and go on as the same occurrence.
    Do("pref SoloBasicEvent " + Format(R"({{"Score":9,"EventId":"{0}","StageIndex":0,"EventType":6,)"
                                       R"("IsStartedPopupShowed":true,"InitialProgressBarScore":9}})",
                                       id));
    _driver->Restart();
    AwaitState("GameState");
    AwaitUnlocked();
    EXPECT_FALSE(IsShown("ISoloBasicEventPopupView")) << "The stored occurrence was announced already.";
    ASSERT_TRUE(Widget());
    EXPECT_EQ(Widget()->ShownProgress(), "9/10");
    EXPECT_EQ(Record()->GetCurrentEventType(), EventId::VovozeDivud);
    EXPECT_EQ(Creatures(), CollectMechanics::Frogs);
}

TEST_F(SoloEvents, AWinOfThirtyPaysTwoStagesInOnePanelSavedWithTheCreditAndLeavesFourOfThirty) {
    const int coins = WinThirtyAtFour();

    const Task<> payoff = Rule()->TryAnimateResources({});
    AwaitView("ISoloBasicEventRewardView");
    EXPECT_EQ(TextOf("SoloEventFlight/Item/Count"), "x30");
    AwaitView("IRewardPanelView");
    // Checked while the panel is still open. The score of 34 has paid 10 and 20, so the index is 2
    // with 4 left, and the coins 100 + 200 are already there.
    EXPECT_EQ(Record()->GetStageIndex(), 2) << "Saved in the step that credits.";
    EXPECT_EQ(Record()->GetScore(), 4);
    EXPECT_EQ(Coins(), coins + 300);

    // Quits with the panel unclaimed. Because stage, score and coins were saved together, the new
    // start can neither lose the reward nor pay it twice.
    _driver->Restart();
    AwaitState("GameState");
    AwaitUnlocked();
    EXPECT_FALSE(IsShown("IRewardPanelView")) << "Quitting under the panel pays nothing again.";
    EXPECT_EQ(Coins(), coins + 300);
    EXPECT_EQ(Record()->GetCollectedCount(), 0);
    EXPECT_EQ(Widget()->ShownProgress(), "4/30");
}

TEST_F(SoloEvents, TheBarCountsUpThroughEachStageAndOnePanelPaysBoth) {
    const int coins = WinThirtyAtFour();
    const Task<> payoff = Rule()->TryAnimateResources({});
    // Two stages are finished, but their rewards share one panel.
    EXPECT_EQ(ClaimPanels(payoff), 1);
    EXPECT_EQ(Coins(), coins + 300);
    EXPECT_EQ(Widget()->ShownProgress(), "4/30");
    // The bar's starting point has caught up with the score, so the next payoff will not count
    // these items again.
    EXPECT_EQ(Record()->GetInitialProgressBarScore(), 4);
}

TEST_F(SoloEvents, EachStageTheCompletionAndTheEndReachTheEventLog) {
    std::vector<std::string> log;
    // Called once before and once after the restart, since the service has to be looked up again
    // in the new run.
    const auto listen = [&log] {
        // There is no owner to end this subscription, so the test disposes it by hand. The
        // callback writes to a local list and must not outlive it.
        return Resolve<Platform::FileQuenzelAnalytics>()->OnTracked.Subscribe(
            static_cast<Object*>(nullptr), [&log](const Platform::AnalyticsEvent& event) {
                if (event.Name.starts_with("solo_event") || event.Name == "stage_completed")
                    log.push_back(event.Name + " " + event.Parameters[1].Dump());
            });
    };
    OpenAtLevel();
    CloseAnnouncement();
    Subscription tracked = listen();
    // 25 + 40 = 65 covers the goals 10, 20 and 30 with 5 over, so one win finishes the whole
    // event.
    Record()->SetScore(25);
    WinItems(40);
    const Task<> payoff = Rule()->TryAnimateResources({});
    ClaimPanels(payoff);
    _driver->Wait(0.5);
    tracked.Dispose();
    EXPECT_THAT(log, testing::ElementsAre("stage_completed 1", "stage_completed 2", "stage_completed 3",
                                          "solo_event_completed 3"));

    // A completed event watches no clock: the next one starts on the next visit.
    log.clear();
    // 108000 seconds are 30 hours, which takes Monday noon to the end of the frogs' 42 hours.
    Do("clock 108000");
    _driver->Restart();
    // Subscribed before the main screen is awaited, because the end of the old event and the start
    // of the new one are logged on the way there.
    tracked = listen();
    AwaitState("GameState");
    CloseAnnouncement("Bubble Bay");
    tracked.Dispose();
    EXPECT_THAT(log, testing::ElementsAre("solo_event_end 0", "solo_event_start 0"));
}

TEST_F(SoloEvents, StageRewardsWaitForAnotherPanelAndArePaidOnlyOnce) {
    OpenAtLevel();
    CloseAnnouncement();
    const int coins = Coins();
    auto other = Make<Components::RewardPanelInput>(
        Core::ResourceSystem::ResourceBundle{{{Core::ResourceSystem::ResourceType::Coins, 5}}}, "");
    // Opened directly, outside the event's own flow. Its five coins are only displayed: the total
    // at the end grows by 100, not 105.
    const Task<> first = Views()->Show<Components::IRewardPanelView>(other);
    WinItems(12);
    const Task<> payoff = Rule()->TryAnimateResources({});
    // Long enough for the payoff to have paid if it did not wait for the other panel.
    _driver->Wait(6);
    EXPECT_EQ(Coins(), coins) << "Nothing is paid under another panel.";
    EXPECT_EQ(Record()->GetStageIndex(), 0);
    ClaimPanels(payoff);
    EXPECT_TRUE(first.IsDone());
    EXPECT_EQ(Coins(), coins + 100);
    EXPECT_EQ(Record()->GetStageIndex(), 1);
    // Of the 12 items won, 10 finish the first stage.
    EXPECT_EQ(Record()->GetScore(), 2);
}

TEST_F(SoloEvents, TheLastStageSaysSoAndTakesTheWidgetAndTheFrogsAway) {
    OpenAtLevel();
    CloseAnnouncement();
    // Index 2 is the last of the three stages, and 25 + 5 reaches its goal of 30 exactly.
    Record()->SetStageIndex(2);
    Record()->SetScore(25);
    WinItems(5);
    const Task<> payoff = Rule()->TryAnimateResources({});
    AwaitView("IRewardPanelView");
    _driver->Wait(1);
    EXPECT_THAT(Do("tree").Dump(), HasSubstr("You finished"));
    // Already marked as completed while the panel is open, so quitting here would not bring the
    // stage back.
    EXPECT_TRUE(Record()->IsEventCompleted());
    ClaimPanels(payoff);
    Await("the widget to go", [] { return !Widget(); });
    EXPECT_EQ(Creatures(), CollectMechanics::None);
    // With the event completed there must be neither a reward nor a popup left to hold up the main
    // screen.
    EXPECT_FALSE(Rule()->CanGiveEventRewardOrShowPopup());

    _driver->Restart();
    AwaitState("GameState");
    AwaitUnlocked();
    EXPECT_FALSE(Widget());
    EXPECT_EQ(Creatures(), CollectMechanics::None);
}

TEST_F(SoloEvents, AnEventThatEndsOnTheMainScreenGivesWayToTheNextOnesPopup) {
    OpenAtLevel();
    CloseAnnouncement();
    // The frogs run from Monday midnight for 42 hours; the driver starts on Monday at noon.
    Do("clock 108000");
    CloseAnnouncement("Bubble Bay");
    // The record has been replaced, not just its kind: it carries the id of the new occurrence.
    EXPECT_THAT(Record()->GetEventId(), HasSubstr("bubbles"));
    EXPECT_EQ(Creatures(), CollectMechanics::Bubbles);
    Await("the widget of the bubbles", [] { return Widget() && TextOf("SoloEventWidget/Name") == "Bubble Bay"; });

    // And so on, one after the other, on the same screen.
    Do("clock 151200");
    // 151200 seconds are 42 hours, the length of one event, so each further step lands where the
    // next one starts.
    CloseAnnouncement("Rubber Ducks");
    // The ducks put nothing on the slot row, and the mechanic of the bubbles must not stay behind.
    EXPECT_EQ(Creatures(), CollectMechanics::None);
    Do("clock 151200");
    CloseAnnouncement("Flower Garden");
    EXPECT_EQ(Creatures(), CollectMechanics::Flowers);
}

TEST_F(SoloEvents, AnEventThatEndsWithItsPopupOpenLeavesTheScreenFreeOnceBothPopupsAreClosed) {
    OpenAtLevel();
    AwaitAnnouncement("Frog Pond");
    Do("clock 108000");
    _driver->Wait(1);
    // CloseAnnouncement does not fit here: it ends by waiting for an unlocked screen, and the next
    // popup comes up as soon as this one closes.
    Await("the popup to take a tap", [] { return CanPress("SoloEventPopup/Panel/Play"); });
    _driver->Tap("SoloEventPopup/Panel/Play");
    CloseAnnouncement("Bubble Bay");
    // The flag belongs to the new record. If closing the old popup had been booked on the old
    // event alone, the bubbles would be announced again.
    EXPECT_TRUE(Record()->IsStartedPopupShown());
    EXPECT_FALSE(Rule()->CanGiveEventRewardOrShowPopup());
}

TEST_F(SoloEvents, AnEventThatEndsDuringItsPayoffClosesOnlyAfterIt) {
    OpenAtLevel();
    CloseAnnouncement();
    WinItems(12);
    const Task<> payoff = Rule()->TryAnimateResources({});
    AwaitView("ISoloBasicEventRewardView");
    // The event's time runs out while its items are still flying. The payoff has to finish on the
    // old record before the next event takes over.
    Do("clock 108000");
    Await(
        "the next event",
        [&] {
            if (IsShown("IRewardPanelView"))
                _driver->TapAt({540, 700});
            return IsAnnouncing("Bubble Bay");
        },
        60);
    // The next popup may come only after the payoff, so by the time it is seen the task must have
    // ended.
    EXPECT_TRUE(payoff.IsDone());
    EXPECT_THAT(Record()->GetEventId(), HasSubstr("bubbles"));
    EXPECT_EQ(Record()->GetScore(), 0) << "The old event's walk wrote nothing into the new record.";
    EXPECT_EQ(Record()->GetStageIndex(), 0);
    CloseAnnouncement("Bubble Bay");
}

TEST_F(SoloEvents, ALastStagePaidAfterItsEventEndedStartsTheNextOneAtOnce) {
    OpenAtLevel();
    CloseAnnouncement();
    // Finishing the last stage closes the event by itself, and here the clock ends it as well.
    // Both endings meet, and the next event must still start without a restart.
    Record()->SetStageIndex(2);
    Record()->SetScore(25);
    WinItems(5);
    const Task<> payoff = Rule()->TryAnimateResources({});
    AwaitView("ISoloBasicEventRewardView");
    Do("clock 108000");
    Await(
        "the next event",
        [&] {
            if (IsShown("IRewardPanelView"))
                _driver->TapAt({540, 700});
            return payoff.IsDone() && IsAnnouncing("Bubble Bay");
        },
        60);
    EXPECT_THAT(Record()->GetEventId(), HasSubstr("bubbles"));
    // The completed flag of the frogs must not pass to the new record, or the bubbles would count
    // as finished before they began.
    EXPECT_FALSE(Record()->IsEventCompleted());
    EXPECT_EQ(Creatures(), CollectMechanics::Bubbles);
    CloseAnnouncement("Bubble Bay");
    Await("the widget of the bubbles", [] { return Widget() && TextOf("SoloEventWidget/Name") == "Bubble Bay"; });
    EXPECT_THAT(Record()->GetEventId(), HasSubstr("bubbles")) << "Closing the frogs left the bubbles alone.";
}

TEST_F(SoloEvents, RubberDucksPayByTheAttemptOfTheWin) {
    OpenAtLevel();
    CloseAnnouncement();
    // Thursday noon: the ducks.
    Do("clock 259200");
    // The clock has moved 72 hours in one step, 30 to the end of the frogs and 42 over the whole
    // of the bubbles, so no popup for the bubbles is expected in between.
    AwaitAnnouncement("Rubber Ducks");
    _driver->Wait(1);
    EXPECT_EQ(TextOf("SoloEventPopup/Panel/Legend/First"), "Try 1  x3");
    EXPECT_EQ(TextOf("SoloEventPopup/Panel/Legend/Third"), "More tries  x1");
    CloseAnnouncement("Rubber Ducks");
    Await("the widget of the ducks", [] { return Widget() && TextOf("SoloEventWidget/Name") == "Rubber Ducks"; });
    EXPECT_EQ(Creatures(), CollectMechanics::None);

    const auto scores = Resolve<::Mahjong::API::ISoloBasicEventScoreService>();
    const auto levels = Resolve<::Mahjong::API::ILevelsProgress>();
    // A won level put together by hand, so that the score can be asked for without playing. The
    // index 77 ties it to the attempts added below.
    auto result = Make<::Mahjong::API::SessionResult>();
    result->Payload = Make<::Mahjong::API::SessionPayload>();
    result->Payload->MahjongLevel = Make<::Mahjong::API::MahjongLevel>();
    result->Payload->LevelIndex = 77;
    result->ResultType = ::Mahjong::API::SessionResultType::Success;
    // Read from the service, not written as a number, so that the checks below depend only on the
    // attempt: 3, 2 or 1 times this value.
    const int multiplier =
        Resolve<::Mahjong::API::IMultiplierConfigService>()->CurrentMultiplier(result->Payload->LevelDifficulty());
    EXPECT_EQ(scores->Score(EventId::RubberDuck, *result), 3 * multiplier);
    levels->AddAttempt(77);
    EXPECT_EQ(scores->Score(EventId::RubberDuck, *result), 2 * multiplier);
    // The same single attempt gives 3 with the flag and 2 without it: while the level is being
    // played, its own attempt is already recorded and must not count against the player.
    EXPECT_EQ(scores->Score(EventId::RubberDuck, *result, true), 3 * multiplier)
        << "During the level it is the first try.";
    levels->AddAttempt(77);
    levels->AddAttempt(77);
    EXPECT_EQ(scores->Score(EventId::RubberDuck, *result), 1 * multiplier) << "The last row serves later attempts.";
    EXPECT_EQ(scores->Score(EventId::VovozeDivud, *result), 0) << "Only the running kind scores.";
    EXPECT_EQ(scores->InfoBlockOf(scores->StoredKind()), "event_ducks") << "The stakes show the ducks' block.";
}

// The phone's clock is the player's to set: turned back, the widget's countdown shows no more than the event's 42
// hours.
TEST_F(SoloEvents, AClockSetBackShowsNoMoreThanTheEventsLength) {
    OpenAtLevel();
    CloseAnnouncement();
    constexpr std::string_view Timer = "SoloEventWidget/Timer/Label";
    // The steps add up: the second goes back 365 days from a clock that is already one day behind.
    for (const char* back : {"clock -86400", "clock -31536000"}) {
        SCOPED_TRACE(back);
        Do(back);
        _driver->Wait(2);
        ASSERT_TRUE(IsVisible(Timer));
        // stoi stops at the first character that is no digit, so "01d 18h" gives 1. An event of 42
        // hours can never show 2 days or more.
        EXPECT_LE(std::stoi(TextOf(Timer)), 1) << TextOf(Timer);
    }
}

// The clock set back into an event that has ended opens it again for nothing: the game's time stands where it was, and
// the event that runs goes on.
TEST_F(SoloEvents, AClockSetBackIntoAnEndedEventPaysNothingAgain) {
    OpenAtLevel();
    CloseAnnouncement();
    WinItems(12);
    const Task<> payoff = Rule()->TryAnimateResources({});
    ClaimPanels(payoff);
    // Taken after the first stage of the frogs has been paid, so a second payment would show up as
    // a difference at the end.
    const int coins = Coins();
    Do("clock 108000");
    CloseAnnouncement("Bubble Bay");
    const std::string bubbles = Record()->GetEventId();

    // Undoes the step above, so the clock again shows a time at which the frogs would be running.
    Do("clock -108000");
    _driver->Restart();
    AwaitState("GameState");
    // Gives an announcement time to appear, since either outcome is allowed here and there is no
    // single state to wait for.
    _driver->Wait(3);
    // An announcement that came by itself at the last one's end is made again after a restart, set back or not.
    if (IsAnnouncing("Bubble Bay"))
        CloseAnnouncement("Bubble Bay");
    AwaitUnlocked();
    _driver->Wait(1);
    EXPECT_FALSE(IsAnnouncing("Frog Pond"));
    EXPECT_EQ(Record()->GetEventId(), bubbles);
    EXPECT_EQ(Creatures(), CollectMechanics::Bubbles);
    EXPECT_EQ(Coins(), coins);
}

class SoloEventsWithMixedRewards : public SoloEvents {
protected:
    SoloEventsWithMixedRewards() {
        // Each stage covers one case of the display: a reward beside one of zero, a length of
        // time, two boosters, a ticket with coins, and the last stage.
        Overlay("remote/solo_events_config.json", SoloConfig(R"([
            {"Stage": 5, "ChestId": "", "RewardConfig": [{"ResourceType": "Coins", "Count": 100}, {"ResourceType": "Bombs", "Count": 0}]},
            {"Stage": 5, "ChestId": "", "RewardConfig": [{"ResourceType": "FreeLives", "Count": 30}]},
            {"Stage": 5, "ChestId": "", "RewardConfig": [{"ResourceType": "Bombs", "Count": 2}, {"ResourceType": "Gloves", "Count": 1}]},
            {"Stage": 5, "ChestId": "", "RewardConfig": [{"ResourceType": "Tickets", "Count": 5}, {"ResourceType": "Coins", "Count": 50}]},
            {"Stage": 5, "ChestId": "", "RewardConfig": [{"ResourceType": "Coins", "Count": 500}]}])"));
    }
};

TEST_F(SoloEventsWithMixedRewards, EachStageShowsItsOneRewardABoxATicketOrTheLastStagesBag) {
    OpenAtLevel();
    CloseAnnouncement();
    const auto service = Resolve<ISoloBasicEventService>();
    // Two boosters together show as a gift and a ticket hides the coins beside it, both without a
    // number. The leading spaces are part of the text that is compared.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"ui/icons/coin", "    100"}, {"ui/icons/heart_infinite", "     30m"}, {"ui/icons/gift", ""},
        {"ui/icons/ticket", ""},      {"ui/icons/coins_bag", "    500"},
    };
    for (int stage = 0; stage < std::ssize(expected); ++stage) {
        EXPECT_EQ(service->GetRewardSprite(stage).Name(), expected[stage].first) << stage;
        EXPECT_EQ(service->GetRewardCountText(stage), expected[stage].second) << stage;
    }
    EXPECT_EQ(service->GetStageRewards(0).size(), 1U) << "A reward of nothing is no reward.";
    EXPECT_FALSE(service->GetRewardSprite(9)) << "No stage, no picture.";
}

class SoloEventsWithoutSlots : public SoloEvents {
protected:
    // With an empty calendar no event can start, so whatever the record holds after a restart was
    // left over from before.
    SoloEventsWithoutSlots() {
        Overlay("remote/event_calendar_data.json",
                R"({"EventList": [], "EventSoloList": [], "EventCompetitionData": []})");
    }
};

TEST_F(SoloEventsWithoutSlots, ARecordLeftFromAnEndedEventIsClearedAndItsFrogsGoWithIt) {
    OpenAtLevel();
    Record()->SetEventId("frogs_y2026_m2_w8_d1");
    Record()->SetCurrentEventType(Core::Data::EventId::VovozeDivud);
    Record()->SetScore(7);
    // Set by hand because no event has run that could have put the frogs there. The provider keeps
    // the mechanic apart from the record, so clearing one does not clear the other.
    Resolve<::Mahjong::API::ISlotMechanicsProvider>()->SetCurrent(CollectMechanics::Frogs);

    _driver->Restart();
    AwaitState("GameState");
    AwaitUnlocked();
    EXPECT_EQ(Record()->GetEventId(), "");
    EXPECT_EQ(Record()->GetScore(), 0);
    EXPECT_EQ(Creatures(), CollectMechanics::None);
    EXPECT_FALSE(Widget());
}

class SoloEventsWithBadLists : public SoloEvents {
protected:
    // Only the frogs get the goal of 0; the other kinds keep the usual stages. The driver's first
    // day belongs to the frogs, so nothing runs in their place.
    SoloEventsWithBadLists() {
        Overlay(
            "remote/solo_events_config.json",
            SoloConfig(R"([{"Stage": 0, "ChestId": "", "RewardConfig": [{"ResourceType": "Coins", "Count": 1}]}])"));
    }
};

TEST_F(SoloEventsWithBadLists, AKindWhoseGoalIsNothingDoesNotRunAndSaysWhy) {
    OpenAtLevel();
    AwaitUnlocked();
    // Contains lets other errors stand beside this one, but the kind that was refused has to be
    // named.
    EXPECT_THAT(_driver->TakeErrors(), testing::Contains(HasSubstr("Solo event VovozeDivud does not run")));
    EXPECT_FALSE(IsAnnouncing("Frog Pond"));
    EXPECT_FALSE(Widget());
    EXPECT_EQ(Creatures(), CollectMechanics::None);
}

TEST_F(SoloEvents, ASavedStageBeyondTheListCountsAsTheLastOne) {
    OpenAtLevel();
    CloseAnnouncement();
    Record()->SetStageIndex(9);
    const auto config = Resolve<ISoloBasicEventConfigService>();
    // The saved index 9 lies beyond the three stages, as it would if the list had become shorter,
    // and is read as 2, the last valid one.
    EXPECT_EQ(config->GetCurrentStageIndex(), 2);
    EXPECT_EQ(config->GetCurrentStage()->Stage, 30);
    Record()->SetScore(30);
    // A score equal to the goal is enough, so a player with such a record can still finish the
    // event.
    EXPECT_TRUE(Resolve<SoloBasicEventRewardRule>()->CanGiveEventReward());
}

}
}
