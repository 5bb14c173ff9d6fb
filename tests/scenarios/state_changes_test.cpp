#include "main_screen_scenario.h"

#include "core/services/camera_service.h"
#include "engine/render/camera.h"
#include "game/fsm/state_machine.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game {
namespace {

/// The states change on their own, without a queue: a level may begin while another state still loads, and a
/// restart (a save from the cloud, another account) may come in the middle of a level.
class StateChanges : public MainScreenScenario {
protected:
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
};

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
