/*
 * Boots the game with a small scripted roadmap and checks how the story state is entered, played
 * through, left and taken up again. The fixture lays its own configs over the game's before
 * launch, and scripted players take the cinematic and building stages: they write what happens to
 * them into ScriptedGameplay::Log and end once ScriptedGameplay::Finish is set. Both are static,
 * so SetUp resets them for each test. A story test boots, may move the roadmap on with VisitUpTo,
 * enters by the story button and compares the log, the stage statuses and the views. The later
 * tests question the story's services without entering the story.
 */
#include "core/data/roadmap.h"
#include "core/views/view_holder.h"
#include "core/views/view_service.h"
#include "game/components/chapter_title/chapter_title.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/coming_soon.h"
#include "game/features/story/marks/button_anchors.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/quest_controller_provider.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_services.h"
#include "game/features/story/story_view_factory.h"
#include "game/fsm/state_machine.h"
#include "game/screens/core/mahjong_open_rule.h"
#include "game/screens/core/store_open_rule.h"
#include "game/screens/story/story_screen.h"
#include "kits/storyteller/character_component.h"
#include "runtime/preferences.h"
#include "runtime/signal_bus.h"
#include "scenarios/story_scenario.h"

namespace Pelagrin::Game {
namespace {

using Core::Data::StageStatus;
using Core::Data::StageType;
using Features::ProgressSystem::IStoryRoadmapProgressProvider;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The same path stands as SceneName in the roadmap JSON below, so the two have to change together.
constexpr const char* TownScene = "story/test/town";

/// The story frame around stages that the test plays: a chapter of a cinematic and two building stages on the test
/// town, and a chapter that ends on the coming-soon stage.
class StoryState : public ShellScenario {
protected:
    // Nothing is launched here. Each test boots by itself, which leaves it room to change a config
    // between this setup and the launch.
    void SetUp() override {
        ScriptedGameplay::Log.clear();
        // A completed source stays completed, so a fresh one is needed: after a test that called
        // TrySet, the next test's stages would otherwise end as soon as they began.
        ScriptedGameplay::Finish = CompletionSource<>();
        // Only signal_jetty carries EndOfQuest, so a story whose stages all finish plays opening,
        // Lighthouse and signal_jetty, then returns to the main screen with story_coming_soon as
        // the active stage.
        Overlay("story/roadmap.config.json", R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [
            {"Id": "Strange Signal", "Stages": [
                {"Id": "opening", "Type": "Cinematic", "SceneName": "story/test/town", "TransitionCurtain": "BlackFade",
                 "IgnoreProgress": true, "CanSkip": true},
                {"Id": "Lighthouse", "Type": "BuildingTutorial", "SceneName": "story/test/town",
                 "TransitionCurtain": "PlaneAndClouds"},
                {"Id": "signal_jetty", "Type": "Building", "SceneName": "story/test/town",
                 "TransitionCurtain": "PlaneAndClouds", "EndOfQuest": true}]},
            {"Id": "The lighthouse must shine! 2", "Stages": [
                {"Id": "story_coming_soon", "Type": "ComingSoon", "SceneName": "story/coming_soon",
                 "TransitionCurtain": "BlackFade"}]}]}})");
        // Straight to the main screen, with the story open from the first level on.
        std::string ftue = (Assets::SetOverlay({}), Assets::ReadText("remote/ftue_config.json"));
        // The overlay was emptied before the read, so the text does not come from an overlaid
        // copy. Each pair swaps one literal for another, as 3 for 0 in ForceExitAfterLevel. The
        // literal has to match to the space after its colon: for a missing one find gives npos and
        // replace throws std::out_of_range, so a reworded config stops the setup instead of
        // booting with other levels.
        for (auto [from, to] : {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
                                std::pair{R"("ShowStoryAfterLevel": 6)", R"("ShowStoryAfterLevel": 0)"}})
            ftue.replace(ftue.find(from), std::string_view(from).size(), to);
        Overlay("remote/ftue_config.json", ftue);
    }

    // Waits for the state, then the curtain, then the button, because reaching the state does not
    // yet mean that the main screen can be used.
    void BootToMainScreen() {
        Launch();
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitVisible("GoStoryButton/Button");
    }

    // Resolved anew at each call, so a test that restarts the game asks the running one and keeps
    // no provider from the run before.
    static Ref<IStoryRoadmapProgressProvider> Roadmap() { return Resolve<IStoryRoadmapProgressProvider>(); }
    // Marks the active stage visited until the wanted one is active: from a new save,
    // "signal_jetty" marks opening and Lighthouse. The id must be that of the active stage or of
    // one still to come, since nothing else ends the loop.
    static void VisitUpTo(const std::string& stageId) {
        while (Roadmap()->GetActiveStage()->Id != stageId)
            Roadmap()->MarkStageVisited(Roadmap()->GetActiveStage()->Id);
    }
    // Whole lines are compared, so the verb belongs to the argument: "play opening" and "done
    // opening" are different entries.
    static bool WasPlayed(const std::string& line) {
        return std::ranges::find(ScriptedGameplay::Log, line) != ScriptedGameplay::Log.end();
    }

    /// Once the main screen has slid in and takes taps.
    void EnterStory() {
        _driver->Wait(1);
        _driver->Tap("GoStoryButton/Button");

        AwaitState("StoryState");
        AwaitOpenCurtain();
    }
    /// The end of a quest opens the roadmap's box, which waits for the player's tap.
    void AwaitGameStateTakingTheBox() {
        // Polls for up to 300 steps of 0.1 s, about 30 s of waiting. A plain AwaitState would not
        // do, because the box holds the way back to GameState until it is tapped.
        for (int step = 0; step < 300 && Game::DescribeGame().State != "GameState"; ++step) {
            // The text is checked along with the visibility, so the tap goes out only while the
            // prompt asks for it. A later step taps again if the prompt still shows.
            if (IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue")
                Do("tap Tap");
            _driver->Wait(0.1);
        }
        // The loop also ends when its steps run out, so this wait is what makes the test fail if
        // GameState was never reached.
        AwaitState("GameState");
    }
    void AwaitPlayed(const std::string& line) {
        Await(line, [&] { return WasPlayed(line); });
    }

    // As members these exist before SetUp runs and last until the test is over. ComingSoon gets no
    // scripted player, so the tests of that stage meet the game's own.
    ScopedStagePlayer _cinematic{StageType::Cinematic, ScopedStagePlayer::Of<ScriptedGameplay>()};
    ScopedStagePlayer _building{StageType::Building, ScopedStagePlayer::Of<ScriptedGameplay>()};
    ScopedStagePlayer _tutorial{StageType::BuildingTutorial, ScopedStagePlayer::Of<ScriptedGameplay>()};
};

TEST_F(StoryState, BelowItsLevelTheStoryButtonLooksLockedAndOnlySaysWhereItOpens) {
    // SetUp has already put 0 here, so the patch searches for 0 and not for the config's first
    // value. It has to come before the boot.
    Patch("remote/ftue_config.json", R"("ShowStoryAfterLevel": 0)", R"("ShowStoryAfterLevel": 6)");
    BootToMainScreen();
    _driver->Wait(1);
    EXPECT_TRUE(IsVisible("GoStoryButton/Button/Locked/Lock"));
    EXPECT_FALSE(IsVisible("GoStoryButton/Button/Scene/Lighthouse"));
    _driver->Tap("GoStoryButton/Button");
    AwaitVisible("Overlay/text/Body/Background/Label");
    EXPECT_EQ(TextOf("Overlay/text/Body/Background/Label"), "Unlocks at level 7") << "it opens once level 6 is won";
    // Gives a wrongly started story time to show itself before the state is checked.
    _driver->Wait(2);
    EXPECT_EQ(Game::DescribeGame().State, "GameState");
}

TEST_F(StoryState, TheStoryButtonOpensTheStageBehindItsCurtainAndTheBackButtonLeavesItUnvisited) {
    BootToMainScreen();
    VisitUpTo("signal_jetty");
    EnterStory();
    AwaitPlayed("play signal_jetty");
    EXPECT_EQ(Scenes::ActiveName(), TownScene);
    AwaitVisible("GoMainScreenButton/Button");
    EXPECT_TRUE(IsShown("IStoryScreenView"));

    _driver->Tap("GoMainScreenButton/Button");
    AwaitState("GameState");
    AwaitOpenCurtain();
    // The exact list matters: a stage left in the middle is cancelled and disposed, and no "done"
    // line appears. That goes with the status below, which stays Active, so the stage is offered
    // again.
    EXPECT_THAT(ScriptedGameplay::Log, ElementsAre("play signal_jetty", "cancelled signal_jetty", "dispose"));
    EXPECT_EQ(Roadmap()->GetStageStatus("signal_jetty"), StageStatus::Active);
    AwaitView("IMainScreenView");
}

// The story left for the main screen (a restart, a level) at each moment of its entry, before its scene has come in:
// nothing of the story screen comes up on the main screen, whose back button would take the main screen in again
// and leave the next story's back button waiting for that leave for ever.
TEST_F(StoryState, AStoryLeftWhileItsSceneComesInLeavesNoStoryScreenBehind) {
    BootToMainScreen();
    VisitUpTo("signal_jetty");
    // Asks the view service for the state and not just whether the view is shown, so that a screen
    // created but still hidden is noticed too.
    const auto screenState = [] {
        return Resolve<Core::ViewSystem::IViewService>()->StateOf(TypeId::Of<Screens::IStoryScreenView>());
    };
    // Eleven rounds, at 0, 3, 6 and so on up to 30 frames. In the round of 0 the way back is
    // requested before a single frame of the story has run.
    for (int frames = 0; frames <= 30; frames += 3) {
        SCOPED_TRACE(std::to_string(frames) + " frames into the story");
        // The state machine is called directly, because the waits in EnterStory would carry each
        // round past the moments under test.
        FSM::GoStory(Resolve<FSM::IStateMachine>(),
                     {Core::Data::StoryType::Default, Core::Data::CurtainType::PlaneAndClouds});
        _driver->RunFrames(frames);
        FSM::GoGame(Resolve<FSM::IStateMachine>(), {.PreviewState = FSM::StateName::Undefined});
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
        EXPECT_NE(screenState(), Core::ViewSystem::ViewState::Created);
        EXPECT_NE(screenState(), Core::ViewSystem::ViewState::Shown);
        // Heard outside the story, the back button's signal leaves nothing.
        Resolve<SignalBus>()->Fire<Screens::GoMainScreenButtonSignals::Clicked>();
        _driver->Wait(0.5);
    }
    // After all the broken-off entries, one ordinary visit shows that the back button still works.
    // A leave left pending by an earlier round would hold it up here.
    EnterStory();
    AwaitVisible("GoMainScreenButton/Button");
    _driver->Wait(0.5);
    _driver->Tap("GoMainScreenButton/Button");
    AwaitState("GameState");
}

TEST_F(StoryState, OnTheTutorialStageTheBackButtonWaitsForTheFirstRepair) {
    BootToMainScreen();
    VisitUpTo("Lighthouse");
    EnterStory();
    AwaitVisible("GoMainScreenButton/Button");
    // The button is visible but must not act yet, so the test waits two seconds and expects the
    // state to be unchanged.
    _driver->Tap("GoMainScreenButton/Button");
    _driver->Wait(2);
    EXPECT_EQ(Game::DescribeGame().State, "StoryState");

    // As the marks do after the first repair's purchase.
    Preferences::SetInt("JourneyTutorial", 1);
    // By now the preference is already 1, so whatever hears this signal and reads it finds the
    // repair done. The same tap as before then leaves the story.
    Resolve<SignalBus>()->Fire(Screens::QuestSignals::UIBlocking{false});
    _driver->Tap("GoMainScreenButton/Button");
    AwaitState("GameState");
}

TEST_F(StoryState, EachFinishedStageIsVisitedAndTheChaptersEndLeadsBackToTheMainScreen) {
    BootToMainScreen();
    // Set before the story is entered, so each scripted stage finishes as soon as it plays. One
    // TrySet serves all three, since the source stays completed.
    ScriptedGameplay::Finish.TrySet();
    EnterStory();
    AwaitGameStateTakingTheBox();
    AwaitOpenCurtain();
    // Three lines for each of three stages, in order: a player is disposed before the next stage's
    // player starts.
    EXPECT_THAT(ScriptedGameplay::Log,
                ElementsAre("play opening", "done opening", "dispose", "play Lighthouse", "done Lighthouse", "dispose",
                            "play signal_jetty", "done signal_jetty", "dispose"));
    for (const char* stage : {"opening", "Lighthouse", "signal_jetty"})
        EXPECT_EQ(Roadmap()->GetStageStatus(stage), StageStatus::Visited) << stage;
    // The end of the quest moves the roadmap on to the next chapter but does not play it, which is
    // why the log above has no line for this stage.
    EXPECT_EQ(Roadmap()->GetActiveStage()->Id, "story_coming_soon");
    EXPECT_THAT(LiveTaskNames(), Not(Contains(HasSubstr("StoryState::Enter"))))
        << "A stage that ends inside its scene's loading still ends its entry.";
}

TEST_F(StoryState, AStageEndsWhenItsPlayerEndsAndTheNextOneLoadsItsSceneAgain) {
    BootToMainScreen();
    EnterStory();
    AwaitPlayed("play opening");
    // Finish is still open here, so a second of waiting would reveal a stage that ended by itself.
    _driver->Wait(1);
    EXPECT_FALSE(WasPlayed("done opening")) << "A stage lasts as long as its player.";
    ScriptedGameplay::Finish.TrySet();
    // Lighthouse lies between the two and is not awaited: it finds Finish already set and ends at
    // once, as signal_jetty then does.
    AwaitPlayed("play signal_jetty");
    AwaitGameStateTakingTheBox();
    EXPECT_EQ(Roadmap()->GetStageStatus("signal_jetty"), StageStatus::Visited);
}

TEST_F(StoryState, TheComingSoonStageShowsItsPopupOnceAndStaysUntilTheStoryIsLeft) {
    BootToMainScreen();
    VisitUpTo("story_coming_soon");
    EnterStory();
    AwaitView("IComingSoonPopupView");
    const auto orrick = Scenes::Find("Town/Orrick")->GetComponent<Components::Character::CharacterComponent>();
    // Asserted and not merely expected, because the next line dereferences the vertex and its
    // name.
    ASSERT_TRUE(orrick && orrick->CurrentVertex && orrick->CurrentVertex->Name);
    EXPECT_EQ(*orrick->CurrentVertex->Name, "Stall") << "The stage takes its coming-soon pose.";
    _driver->Tap("ComingSoonPopup/Panel/Ok");
    Await("the popup to close", [] { return !IsShown("IComingSoonPopupView"); });
    _driver->Wait(5);
    EXPECT_EQ(Game::DescribeGame().State, "StoryState") << "It never ends by itself.";

    AwaitVisible("GoMainScreenButton/Button");
    _driver->Tap("GoMainScreenButton/Button");
    AwaitState("GameState");
    AwaitOpenCurtain();
    // Leaving does not mark the stage visited, so the second entry below opens the same stage
    // again. Without that, the check for the missing popup would prove nothing.
    EXPECT_EQ(Roadmap()->GetStageStatus("story_coming_soon"), StageStatus::Active);

    AwaitVisible("GoStoryButton/Button");
    EnterStory();
    AwaitVisible("GoMainScreenButton/Button");
    // Looked at only after the back button has come up, when the second visit is far enough along
    // for a popup to have had its chance.
    EXPECT_FALSE(IsShown("IComingSoonPopupView")) << "once per stage";
    _driver->Tap("GoMainScreenButton/Button");
    AwaitState("GameState");
}

// The shop switches the game's screens off while it shows: the story screen is then made switched off, and shown
// before it is created.
TEST_F(StoryState, AStoryScreenMadeUnderTheShopSlidesItsButtonsInOnceTheShopCloses) {
    BootToMainScreen();
    VisitUpTo("story_coming_soon");
    _driver->Wait(1);
    _driver->Tap("GoStoryButton/Button");
    // Called right after the tap, without waiting for StoryState, so that the shop is there before
    // the story screen is made.
    Resolve<Screens::Core::StoreOpenRule>()->ShowStore({}, "test", Services::AnalyticsOpenType::SelfOpened);
    AwaitState("StoryState");
    AwaitView("IComingSoonPopupView");
    _driver->Wait(2);
    // Guards the premise: were the shop already gone, the story screen would not have come up
    // under it and the rest would pass without testing anything.
    ASSERT_TRUE(IsVisible("ShopScreen/Close"));
    Do("tap ComingSoonPopup/Panel/Ok");
    _driver->Wait(1);
    Do("tap ShopScreen/Close");
    // The button has to slide in by itself once the shop is closed, as nothing else is done to
    // bring it up.
    AwaitVisible("GoMainScreenButton/Button");
    _driver->Tap("GoMainScreenButton/Button");
    AwaitState("GameState");
}

// A level may begin while the menu's roadmap is open (through the hearts' offer, say): the main screen that the
// roadmap's closing brings back belongs to the main screen's state alone.
TEST_F(StoryState, TheMenusRoadmapClosedOverALevelLeavesTheMainScreenAway) {
    BootToMainScreen();
    _driver->Wait(1);
    Do("tap Bar/Settings");
    _driver->Wait(0.8);
    Do("tap Drawer/Roadmap");
    AwaitView("IStoryRoadmapScreenView");
    // Starts the level through the open rule while the roadmap screen still lies open, so its
    // close button is pressed only in MahjongState.
    Resolve<Screens::Core::MahjongOpenRule>()->Play(Screens::Core::MahjongEnterType::JustPlay);
    AwaitState("MahjongState");
    Do("tap StoryRoadmapScreen/Content/Safe/Top/Close");
    // Leaves time for a main screen that was wrongly called back to appear, since the check is for
    // an absence.
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IMainScreenView"));
    EXPECT_FALSE(IsShown("IStoryRoadmapScreenView"));
}

// Sets two failures side by side. The opening has no player, so it is reported, marked visited and
// passed over; Lighthouse has a player but no scene, so it is reported, stays active and sends the
// player back to the main screen.
TEST_F(StoryState, AStageThatCannotBeOpenedIsLeftForTheMainScreenAndAKindWithoutAPlayerIsPassedOver) {
    Overlay("story/roadmap.config.json", R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [
        {"Id": "Strange Signal", "Stages": [
            {"Id": "opening", "Type": "Cinematic", "SceneName": "story/test/town"},
            {"Id": "Lighthouse", "Type": "BuildingTutorial", "SceneName": "story/test/no_such_stage"},
            {"Id": "signal_jetty", "Type": "Building", "SceneName": "story/test/town", "EndOfQuest": true}]}]}})");
    // Declared in the test's body, so it comes after the fixture's player for the same stage type
    // and covers it until the test ends.
    ScopedStagePlayer nobody(StageType::Cinematic, nullptr);
    BootToMainScreen();
    EnterStory();
    AwaitState("GameState");
    AwaitOpenCurtain();
    const std::vector<std::string> errors = _driver->TakeErrors();
    EXPECT_THAT(errors, Contains(HasSubstr("\"opening\" is passed over")));
    EXPECT_THAT(errors, Contains(HasSubstr("story/test/no_such_stage")));
    EXPECT_EQ(Roadmap()->GetStageStatus("opening"), StageStatus::Visited);
    EXPECT_EQ(Roadmap()->GetActiveStage()->Id, "Lighthouse") << "A stage that failed is not passed over.";
    AwaitView("IMainScreenView");
}

TEST_F(StoryState, TheRoadmapsLastStageIsPlayedOnceAndThenLeftForTheMainScreen) {
    Overlay("story/roadmap.config.json", R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [
        {"Id": "Strange Signal", "Stages": [
            {"Id": "opening", "Type": "Cinematic", "SceneName": "story/test/town", "IgnoreProgress": true},
            {"Id": "epilogue", "Type": "Cinematic", "SceneName": "story/test/town", "IgnoreProgress": true}]}]}})");
    // No stage in this roadmap ends a quest, so no box is expected and a plain wait for GameState
    // is enough below.
    ScriptedGameplay::Finish.TrySet();
    BootToMainScreen();
    EnterStory();
    AwaitState("GameState");
    // Together with the exact log, this wait shows that the epilogue is not started a second time
    // once the roadmap has nothing after it.
    _driver->Wait(3);
    EXPECT_EQ(Game::DescribeGame().State, "GameState");
    EXPECT_THAT(ScriptedGameplay::Log,
                ElementsAre("play opening", "done opening", "dispose", "play epilogue", "done epilogue", "dispose"));
}

TEST_F(StoryState, ASaveWhoseActiveStageWasDroppedGoesOnAfterTheLastStageItStillHas) {
    BootToMainScreen();
    // Leaves a save with opening visited and Lighthouse active, made while the roadmap still had
    // Lighthouse.
    VisitUpTo("Lighthouse");
    Overlay("story/roadmap.config.json", R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [
        {"Id": "Strange Signal", "Stages": [
            {"Id": "opening", "Type": "Cinematic", "SceneName": "story/test/town"},
            {"Id": "signal_jetty", "Type": "Building", "SceneName": "story/test/town", "EndOfQuest": true}]},
        {"Id": "The lighthouse must shine! 2", "Stages": [
            {"Id": "story_coming_soon", "Type": "ComingSoon", "SceneName": "story/test/town"}]}]}})");
    // The new roadmap goes in before the restart, so the second run meets the old progress with
    // Lighthouse missing. It goes on after opening, the last visited stage that is still there,
    // and so plays signal_jetty.
    _driver->Restart();
    AwaitState("GameState");
    AwaitOpenCurtain();
    AwaitVisible("GoStoryButton/Button");
    EnterStory();
    AwaitPlayed("play signal_jetty");
    EXPECT_FALSE(WasPlayed("play opening"));
    ScriptedGameplay::Finish.TrySet();
    AwaitGameStateTakingTheBox();
    EXPECT_EQ(Roadmap()->GetStageStatus("signal_jetty"), StageStatus::Visited);
}

}
}

namespace Pelagrin::Game {
namespace {

using Features::Story::AnalyticsHooksProvider;
using Features::Story::QuestControllerProvider;

TEST_F(StoryState, EachQuestControllerIsTheCurrentOneWithARoadmapListenerAndTheSharedAnalyticsOfItsOwn) {
    BootToMainScreen();
    const auto provider = Resolve<QuestControllerProvider>();
    const auto analytics = Resolve<AnalyticsHooksProvider>()->GetAnalyticHooks();
    EXPECT_EQ(analytics, Resolve<AnalyticsHooksProvider>()->GetAnalyticHooks()) << "one for all controllers";
    const Ref<Core::Data::Stage> stage = Roadmap()->GetFirstStage();

    // Create does more than return a controller: it makes it the current one, gives the provider a
    // new roadmap listener and puts new hooks into the shared analytics object. The first results
    // are kept so that the second call can be compared with them.
    const auto first = provider->Create({.Guid = "quest_lighthouse_tutorial"}, *stage, analytics);
    const auto firstListener = provider->GetStoryRoadmapHooksController();
    const auto firstAnalytics = analytics->Implementation;
    EXPECT_EQ(provider->GetInstance(), first);
    provider->SetInstance(nullptr);
    EXPECT_EQ(provider->GetInstance(), first) << "None is passed over.";

    // The same Guid and stage as before, so any difference below comes from the call itself and
    // not from its arguments.
    const auto second = provider->Create({.Guid = "quest_lighthouse_tutorial"}, *stage, analytics);
    EXPECT_EQ(provider->GetInstance(), second);
    EXPECT_NE(provider->GetStoryRoadmapHooksController(), firstListener);
    EXPECT_TRUE(analytics->Implementation);
    EXPECT_NE(analytics->Implementation, firstAnalytics) << "The newest controller's hooks report for all.";

    // A controller that is valid but has no quest: it never counts as finished, lists nothing to
    // do and begins at once. Asking it for a repair is a caller's mistake and throws.
    Features::Story::EndlessQuestController endless;
    EXPECT_FALSE(endless.IsFinished());
    EXPECT_TRUE(endless.GetTodoList().empty());
    EXPECT_TRUE(endless.BeginPlay({}).IsDone());
    EXPECT_THROW(endless.GetRepairInfo("any"), std::logic_error);
}

TEST_F(StoryState, TheStoryStateSwapsBackAndTimesOnlyTheCinematicInPlay) {
    BootToMainScreen();
    const auto helper = Resolve<IStoryHelperService>();
    std::vector<CurrentStoryState> heard;
    const auto listener = Make<Object>();
    helper->OnStateChanged.Subscribe(listener.Get(), [&](CurrentStoryState state) { heard.push_back(state); });

    // Traced as current and previous: Idle, then PlayingCinematic with Idle behind it. The first
    // SetPreviousState swaps them and the second swaps them back, so it toggles between two states
    // and keeps no longer history.
    helper->SetCurrentState(CurrentStoryState::Idle);
    helper->SetCurrentState(CurrentStoryState::PlayingCinematic);
    helper->SetPreviousState();
    helper->SetPreviousState();
    EXPECT_EQ(helper->CurrentState(), CurrentStoryState::PlayingCinematic);
    EXPECT_EQ(helper->PreviousState(), CurrentStoryState::Idle);
    _driver->Wait(1);
    EXPECT_GT(helper->CurrentCinematicElapsedTime().count(), 0.5);
    helper->SetCurrentState(CurrentStoryState::PlayingCinematic);
    EXPECT_LT(helper->CurrentCinematicElapsedTime().count(), 0.1) << "Setting it again starts the count again.";
    helper->SetCurrentState(CurrentStoryState::Idle);
    EXPECT_EQ(helper->CurrentCinematicElapsedTime().count(), 0);
    // Six calls give six notices. The repeated PlayingCinematic is announced like the others, so a
    // listener cannot take a notice as proof that the state differs.
    EXPECT_THAT(heard, ElementsAre(CurrentStoryState::Idle, CurrentStoryState::PlayingCinematic,
                                   CurrentStoryState::Idle, CurrentStoryState::PlayingCinematic,
                                   CurrentStoryState::PlayingCinematic, CurrentStoryState::Idle));
}

}
}

namespace Pelagrin::Game {
namespace {

TEST_F(StoryState, TheViewFactoryMakesANewCopyEachTimeAndNamesWhatItCannotMake) {
    BootToMainScreen();
    const auto factory = Resolve<Features::Story::IStoryViewFactory>();
    // The second title is requested before the first is awaited, so requests that overlap must not
    // end up sharing one copy.
    const Task<Ref<ITitleView>> first = factory->MakeTitle(TypeId::Of<Components::ChapterMessage>());
    const Task<Ref<ITitleView>> second = factory->MakeTitle(TypeId::Of<Components::ChapterMessage>());
    Await("the titles", [&] { return first.IsDone() && second.IsDone(); });
    ASSERT_TRUE(first.Result() && second.Result());
    EXPECT_NE(first.Result(), second.Result());
    const Handle<Node> gameplay = Resolve<IViewHolder>()->Gameplay();
    EXPECT_EQ(first.Result().As<Component>()->GetNode().Parent(), gameplay.Get());

    // Object is no title, so this request must fail. The failure is kept in the task and thrown by
    // Result, not by the call to MakeTitle.
    const Task<Ref<ITitleView>> unknown = factory->MakeTitle(TypeId::Of<Object>());
    Await("the failure", [&] { return unknown.IsDone(); });
    EXPECT_THROW(unknown.Result(), std::runtime_error);
    const Task<Ref<Features::Story::IQuestMarks>> marks = factory->MakeQuestMark({});
    Await("the marks", [&] { return marks.IsDone(); });
    const auto questMarks = marks.Result().As<Features::Story::QuestMarks>();
    ASSERT_TRUE(questMarks) << "The building stages' marks are configured.";
    // The views made here hang on nodes that the test has no further use for, so it destroys them
    // itself.
    questMarks->Destroy();
    first.Result().As<Component>()->GetNode().Destroy();
    second.Result().As<Component>()->GetNode().Destroy();
}

}
}

namespace Pelagrin::Game {
namespace {

TEST_F(StoryState, BeforeAnyStageTheActiveStagesQuestIsFoundInItsSceneWhichLoadsForIt) {
    // Drops the fixture's roadmap. The argument of the next line is read while the overlay is
    // empty, so it is the game's own roadmap that is put back over itself.
    Assets::SetOverlay({});
    Overlay("story/roadmap.config.json", Assets::ReadText("story/roadmap.config.json"));
    BootToMainScreen();
    VisitUpTo("Lighthouse");
    const auto provider = Resolve<Features::Story::QuestControllerProvider>();
    const Ref<Core::Data::Stage> lighthouse = Roadmap()->GetActiveStage();
    // The story is never entered in this test. The first request finds no controller, and after it
    // the active stage's scene comes in.
    EXPECT_FALSE(provider->GetInstance()) << "its scene is still on its way";
    Await("the stage's scene", [&] { return Scenes::ActiveName() == lighthouse->SceneName; });
    _driver->RunFrames(2);
    const auto quest = provider->GetInstance();
    ASSERT_TRUE(quest);
    EXPECT_THAT(quest->GetTodoList(), Contains("Release the mayor"));
    // The first stage is not the active one, yet the answer is the same: the stage passed in
    // matters only while there is no current controller.
    EXPECT_EQ(provider->GetInstance(Roadmap()->GetFirstStage()), quest) << "a current controller ignores the focus";
}

}
}

namespace Pelagrin::Game {
namespace {

TEST_F(StoryState, OnlyTheStageThatEndsABuildingsQuestSchedulesItsBox) {
    Assets::SetOverlay({});
    Overlay("story/roadmap.config.json", Assets::ReadText("story/roadmap.config.json"));
    BootToMainScreen();
    const auto roadmap = Resolve<Features::Story::IStoryRoadmapDefaultService>();
    const auto provider = Resolve<Features::Story::QuestControllerProvider>();
    // Made only to obtain a roadmap listener. A controller without analytics is accepted, and the
    // stage given here is neither of those reported below.
    provider->Create({.Guid = "quest_signal_jetty"}, *Roadmap()->GetFirstStage(), nullptr);
    // A box already scheduled would make the last check pass for nothing, so the test stops here
    // in that case.
    ASSERT_FALSE(roadmap->IsRewardScheduled());
    const auto listener = provider->GetStoryRoadmapHooksController();
    // The id passed in decides: the jetty's end schedules nothing, the cottage's does, on one and
    // the same listener.
    listener->OnQuestComplete("signal_jetty", {});
    EXPECT_FALSE(roadmap->IsRewardScheduled()) << "the jetty shares the harbour's box with the cottage";
    listener->OnQuestComplete("signal_cottage", {});
    EXPECT_TRUE(roadmap->IsRewardScheduled());
}

}
}
