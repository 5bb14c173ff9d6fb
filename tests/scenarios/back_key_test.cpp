#include "runtime/format.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {
namespace {

/// The phone's back button in a level, however the player came into it, as a player who knows only the screen goes.
class BackKey : public ShellScenario {
protected:
    void Back() {
        _driver->PressKey("Escape");
        _driver->Wait(0.8);
    }
    static bool AsksToLeave() { return IsVisible("ExitPopup/Panel/Leave"); }
    void AwaitTappable(const std::string& path) {
        Await(path + " to take a tap", [&] {
            const Json nodes = _driver->Run("tree " + path).At("nodes");
            return !nodes.Items().empty() && nodes.Items().front().At("tappable").AsBool();
        });
    }
    void TapWhenItTakes(const std::string& path) {
        AwaitTappable(path);
        Do("tap " + path);
    }
    /// Play on the main screen, and the level's opening past.
    void PlayALevel() {
        Await("the main screen", [] { return Game::DescribeGame().State == "GameState"; });
        TapWhenItTakes("GoMahjongButton/Play");
        AwaitState("MahjongState");
        AwaitOpenCurtain();
        AwaitTappable("SettingsColumn/Gear");
        // A booster that the level brings flies to its place first, under a shade that takes every tap.
        Await("the level to take taps", [] { return !IsVisible("OpenBooster/Shade"); });
        _driver->Wait(1);
    }
    /// In the level: the back button asks to leave, on the untouched level, after a move and on the open settings
    /// column, which it folds first; on the question, it closes it. It leaves the question open.
    void ExpectTheBackButtonAsksToLeave(const std::string& way) {
        SCOPED_TRACE(way);
        Back();
        ASSERT_TRUE(AsksToLeave()) << "on the untouched level";
        Back();
        EXPECT_FALSE(AsksToLeave()) << "the question's close takes the press";
        EXPECT_EQ(Game::DescribeGame().State, "MahjongState");

        const Json board = Do("board");
        for (const Json& tile : board.At("tiles").Items())
            if (tile.At("free").AsBool()) {
                _driver->TapAt({tile.At("x").AsFloat(), tile.At("y").AsFloat()});
                break;
            }
        _driver->Wait(1);
        Back();
        EXPECT_TRUE(AsksToLeave()) << "after a move";
        Back();

        Do("tap SettingsColumn/Gear");
        _driver->Wait(0.8);
        ASSERT_TRUE(IsVisible("SettingsColumn/Exit"));
        Back();
        EXPECT_FALSE(IsVisible("SettingsColumn/Exit")) << "the open column folds first";
        EXPECT_FALSE(AsksToLeave());
        Back();
        EXPECT_TRUE(AsksToLeave()) << "and then the level asks";
    }
};

// After the opening story the story's own Home button, slid off the screen with the story, took every press in the
// level, and did nothing there: the back button never asked to leave.
TEST_F(BackKey, AsksToLeaveALevelHoweverThePlayerCameIntoIt) {
    Boot();
    Do("journey 2");
    AwaitState("StoryState");
    TapWhenItTakes("GoMainScreenButton/Button");
    PlayALevel();
    ExpectTheBackButtonAsksToLeave("after the story and its Home button");

    Do("tap ExitPopup/Panel/Leave");
    PlayALevel();
    ExpectTheBackButtonAsksToLeave("from the main screen after a level left");

    Do("restart");
    AwaitState("GameState");
    AwaitOpenCurtain();
    PlayALevel();
    ExpectTheBackButtonAsksToLeave("after a restart");

    Do("tap ExitPopup/Panel/Leave");
    Await("the main screen", [] { return Game::DescribeGame().State == "GameState"; });
    TapWhenItTakes("Counters/Hearts");
    AwaitVisible("Close");
    Back();
    Await("the hearts popup to close", [] { return !IsVisible("Close"); });
    PlayALevel();
    ExpectTheBackButtonAsksToLeave("after a popup");
}

// On a screen wider than its column, the story's Home button slides only to the column's edge and stays on the screen,
// unseen: in the level after it, it took the back button's press (and a tap on its place).
TEST_F(BackKey, AsksToLeaveALevelAfterTheStoryInLandscape) {
    Start({.Overlay = OverlayFolder(), .Size = {1280, 720}});
    AwaitState("MahjongState");
    AwaitOpenCurtain();
    Do("journey 2");
    AwaitState("StoryState");
    TapWhenItTakes("GoMainScreenButton/Button");
    PlayALevel();
    Back();
    EXPECT_TRUE(AsksToLeave());
}

// The chapter's card takes the back button as it takes a tap, at every shape.
TEST_F(BackKey, ClosesTheChaptersCardAtEveryShape) {
    for (const Vec2Int& size : {Vec2Int{540, 960}, Vec2Int{540, 1260}, Vec2Int{720, 1280}, Vec2Int{768, 1024},
                                Vec2Int{1080, 2400}, Vec2Int{1280, 720}}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        _driver.reset();
        Start({.Overlay = OverlayFolder(), .Size = size});
        AwaitState("MahjongState");
        AwaitOpenCurtain();
        Do("stage story/strange_signal/signal_arrival");
        AwaitTappable("ChapterTitle");
        Back();
        Await("the card to close", [] { return !IsVisible("ChapterTitle/Ribbon"); });
    }
}

}
}
