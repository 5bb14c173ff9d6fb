#include "main_screen_scenario.h"

#include "core/services/camera_service.h"
#include "engine/render/camera.h"
#include "game/features/progress_system/story_progress.h"
#include "game/fsm/state_machine.h"
#include "game/screens/story/story_screen.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game {
namespace {

/// The states change one at a time, but a level may be asked for while another state still loads, and a restart (a
/// save from the cloud, another account) may come in the middle of a level.
class StateChanges : public MainScreenScenario {
protected:
    /// The states that the machine enters from now on, by class.
    void RecordStates() {
        _entered = std::make_shared<std::vector<std::string>>();
        StateMachine()->OnChangeState.Subscribe(_listener.Get(),
                                                [entered = _entered](const Ref<Core::FSM::IStateBase>& state) {
                                                    const Core::FSM::IStateBase& entered_ = *state;
                                                    entered->push_back(TypeId::Of(typeid(entered_)).Name());
                                                });
    }
    std::vector<std::string> Entered() const { return *_entered; }
    /// Made or shown: it is up.
    static bool IsStoryScreenUp() {
        const auto state = Views()->StateOf(TypeId::Of<Screens::IStoryScreenView>());
        return state == Core::ViewSystem::ViewState::Created || state == Core::ViewSystem::ViewState::Shown;
    }

    static void StartLevel() { FSM::GoMahjong(StateMachine(), {Make<::Mahjong::API::SessionPayload>()}); }
    /// The level is up on its own: tiles to take and nothing of the main screen over them.
    void ExpectTheLevelAlone() {
        AwaitState("MahjongState");
        AwaitOpenCurtain();
        _driver->Wait(4);
        EXPECT_EQ(Game::DescribeGame().State, "MahjongState");
        EXPECT_FALSE(IsShown("IMainScreenView"));
        EXPECT_FALSE(IsVisible("GoMahjongButton/Play"));
        const Json board = Do("board");
        EXPECT_TRUE(
            std::ranges::any_of(board.At("tiles").Items(), [](const Json& tile) { return tile.At("free").AsBool(); }));
        EXPECT_TRUE(Resolve<Core::Services::ICameraService>()->ProjectCamera()->IsEnabled());
        // Nothing of the main screen's steps, which no one could answer over the level.
        for (const std::string& view : Game::DescribeGame().Views)
            EXPECT_EQ(view.find("Popup"), std::string::npos) << view;
    }

    Ref<Object> _listener = Make<Object>();
    std::shared_ptr<std::vector<std::string>> _entered;
};

// A level asked for from the story (the game scene, then the level), the story asked for before the scene has come in,
// and a restart while the story's screen comes in: each runs in its turn, and what an entry left behind waited for
// runs on into none of the others. Neither the level of the first nor the story screen of the second comes up.
TEST_F(StateChanges, ALevelThenTheStoryThenARestartRunInTurnAndTheEntriesLeftBehindStop) {
    OpenMainScreen();
    SetLevelNumber(4);
    RecordStates();
    FSM::GoGame(StateMachine(), {.PreviewState = FSM::StateName::StoryStateBuilding, .LoadMahjongImmediate = true});
    _driver->RunFrames(3);
    FSM::GoStory(StateMachine(), {Core::Data::StoryType::Default, Core::Data::CurtainType::PlaneAndClouds});
    Await("the story screen to come in", [] { return IsStoryScreenUp(); });
    // As long as the level of the first would take to begin, once the game scene were in.
    _driver->Wait(1);
    EXPECT_EQ(Game::DescribeGame().State, "StoryState");
    EXPECT_FALSE(IsShown("IMainScreenView"));

    FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
    AwaitState("InitializationState");
    AwaitState("GameState");
    AwaitOpenCurtain();
    AwaitUnlocked();
    _driver->Wait(3);
    EXPECT_EQ(Entered(),
              (std::vector<std::string>{"GameState", "StoryState", "InitializationState", "LoaderState", "GameState"}));
    EXPECT_EQ(Game::DescribeGame().State, "GameState");
    EXPECT_TRUE(IsShown("IMainScreenView"));
    EXPECT_FALSE(IsStoryScreenUp());
    EXPECT_THAT(LiveTaskNames(), testing::Not(testing::Contains(testing::HasSubstr("StoryState::"))));
}

// A stage ends and the next one begins to come in as the player leaves for the main screen: the stage's scene change,
// which its ended entry leaves running, and the main screen's own follow one after the other, so that the main
// screen's scene is the one that stays, under the level that follows.
TEST_F(StateChanges, TheMainScreenAskedForAsTheNextStageBeginsStaysOverItsScene) {
    OpenMainScreen();
    SetLevelNumber(10);
    for (int frames = 0; frames <= 12; frames += 4) {
        SCOPED_TRACE(Format("{0} frames after the next stage began", frames));
        FSM::GoStory(StateMachine(), {Core::Data::StoryType::Default, Core::Data::CurtainType::PlaneAndClouds});
        AwaitState("StoryState");
        AwaitOpenCurtain();
        _driver->Wait(1);
        // What the end of a stage asks for, the next stage being in a scene of its own, and then the home button.
        const auto roadmap = Resolve<Features::ProgressSystem::IStoryRoadmapProgressProvider>();
        roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
        ASSERT_NE(roadmap->GetActiveStage()->SceneName, Scenes::ActiveName());
        FSM::GoStory(StateMachine(), {Core::Data::StoryType::Default, Core::Data::CurtainType::None});
        _driver->RunFrames(frames);
        FSM::GoGame(StateMachine(), {.PreviewState = FSM::StateName::StoryStateCinematic});
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
        _driver->Wait(2);
        EXPECT_EQ(Scenes::ActiveName(), "GameScene");
        TapAndWait("GoMahjongButton/Play");
        ExpectTheLevelAlone();
        FSM::GoGame(StateMachine(), {.PreviewState = FSM::StateName::MahjongState});
        AwaitState("GameState");
        AwaitUnlocked();
    }
}

TEST_F(StateChanges, ALevelBegunWhileTheMainScreenLoadsIsNotCoveredByIt) {
    OpenMainScreen();
    SetLevelNumber(4);
    // In the frame the state begins to load, as a request to play that was waiting on the server does.
    FSM::GoGame(StateMachine(), {.PreviewState = FSM::StateName::MahjongState});
    StartLevel();
    ExpectTheLevelAlone();
}

// At every moment of the entry: back from a level, and through the curtain from elsewhere.
TEST_F(StateChanges, ALevelBegunAtAnyMomentOfTheMainScreensEntryPlaysAlone) {
    OpenMainScreen();
    SetLevelNumber(4);
    for (const FSM::StateName preview : {FSM::StateName::MahjongState, FSM::StateName::Undefined}) {
        for (int frames = 0; frames <= 40; frames += 5) {
            SCOPED_TRACE(Format("{0} frames after the entry from {1}", frames, ToString(preview)));
            FSM::GoGame(StateMachine(), {.PreviewState = preview});
            _driver->RunFrames(frames);
            StartLevel();
            ExpectTheLevelAlone();
        }
    }
}

// A restart (the console's jump to a stage, a save from the cloud) at every moment of the main screen's entry after
// an earlier restart: the entry left behind touches none of the views the restart took down.
TEST_F(StateChanges, ARestartAtAnyMomentOfTheMainScreensEntryEndsOnTheMainScreen) {
    OpenMainScreen();
    SetLevelNumber(4);
    for (int frames = 0; frames <= 45; frames += 3) {
        SCOPED_TRACE(Format("{0} frames after the entry", frames));
        FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
        AwaitState("GameState");
        _driver->RunFrames(frames);
        FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
        AwaitState("InitializationState");
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
        EXPECT_TRUE(IsShown("IMainScreenView"));
    }
}

// A restart at every moment of an earlier restart's own start (the console's reset of a feature, a save from the
// cloud): the start left behind goes no further, and the game it was making is not made twice.
TEST_F(StateChanges, ARestartAtAnyMomentOfAnEarlierRestartsStartEndsOnTheMainScreen) {
    OpenMainScreen();
    SetLevelNumber(4);
    for (int frames = 0; frames <= 60; frames += 4) {
        SCOPED_TRACE(Format("{0} frames into the earlier start", frames));
        FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
        AwaitState("InitializationState");
        _driver->RunFrames(frames);
        if (Game::DescribeGame().State != "InitializationState")
            break;
        FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
        _driver->Wait(1);
        EXPECT_EQ(Game::DescribeGame().State, "GameState");
        EXPECT_TRUE(IsShown("IMainScreenView"));
    }
}

TEST_F(StateChanges, ARestartInALevelLeavesItAndTheNextLevelPlays) {
    OpenMainScreen();
    SetLevelNumber(4);
    TapAndWait("GoMahjongButton/Play");
    AwaitState("MahjongState");
    AwaitOpenCurtain();
    _driver->Wait(3);

    // What a save taken from the cloud does.
    FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
    AwaitState("InitializationState");
    AwaitState("GameState");
    AwaitOpenCurtain();
    AwaitUnlocked();
    _driver->Wait(3);
    EXPECT_EQ(Game::DescribeGame().State, "GameState");
    EXPECT_TRUE(IsShown("IMainScreenView"));

    TapAndWait("GoMahjongButton/Play");
    ExpectTheLevelAlone();
}

TEST_F(StateChanges, ALevelThatBeginsAsARestartEndsIsNotCoveredByTheMainScreen) {
    OpenMainScreen();
    SetLevelNumber(4);
    TapAndWait("GoMahjongButton/Play");
    AwaitState("MahjongState");
    AwaitOpenCurtain();

    FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
    AwaitState("GameState");
    StartLevel();
    ExpectTheLevelAlone();
}

}
}
