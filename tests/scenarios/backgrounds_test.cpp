/*
 * Plays the main screen's pictures through the running game: a picture gains pieces at its slot
 * levels, pays a reward once three are in, and gives way to the next. The fixture lays small known
 * configs over the game's data before the game starts; its helpers then drive the screen by taps
 * and read the result from the resolved services and the picture's nodes. Tests open the main
 * screen, set the progress, win a level or use the console, and close the popups in the order in
 * which they come. What is expected after a restart has to come from the saved progress. The last
 * two tests read screenshots instead, to check what the pictures cover and where things move.
 */
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/background_system/background_config.h"
#include "game/features/background_system/background_controller.h"
#include "game/features/background_system/background_debug_service.h"
#include "game/features/background_system/background_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/player_progress.h"
#include "puzzle/api/progress.h"
#include "puzzle/game/auto_win_handler.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::BackgroundSystem {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The expected numbers in the tests hang on the constructor's configs: three slots to a picture,
// so the first takes levels 5, 10 and 20 and the second starts at 30, and 123 coins for the first
// picture finished.
class Backgrounds : public MainScreenScenario {
protected:
    // The files are replaced here, before a test calls OpenMainScreen. A test that needs more
    // replaced does it before that call too.
    Backgrounds() {
        Overlay("remote/background_config.json", R"({"Levels": [5, 10, 20, 30], "BackgroundSystemConfig": [
            {"RewardConfig": [{"ResourceType": "Coins", "Count": 123}]},
            {"RewardConfig": [{"ResourceType": "Coins", "Count": 456}]}]})");
        // The star box stays out of the way of the pictures' panels.
        Patch("remote/star_box_config.json", R"({"StarsCount": 5,)", R"({"StarsCount": 500,)");
        // Competition events are switched off as well, which leaves fewer popups to come between a
        // win and the picture.
        Patch("remote/competition_events_config.json", R"("IsFeatureEnabled": true)", R"("IsFeatureEnabled": false)");
        // And so do the shop's offers at the high levels.
        Patch("remote/ftue_config.json", R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])");
        // Level 350 is out of reach: the highest level number that a test here sets is 43.
        Patch("remote/ftue_config.json", R"("ShowLuckyCouponAfterLevel": 35)", R"("ShowLuckyCouponAfterLevel": 350)");
    }

    // Resolved anew at each call rather than kept in the fixture, because a restart in the middle
    // of a test builds the game's services again.
    static Ref<ProgressSystem::IBackgroundSystemProgress> Progress() {
        return Resolve<ProgressSystem::IBackgroundSystemProgress>();
    }
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
    // Needs a picture that has been made: the controller has no view for a while after a start,
    // which the console's test below makes use of.
    static Handle<Node> Picture() { return NodeOf(Resolve<BackgroundSystemController>()->GetBackgroundView()); }
    /// The levels on the slots that are still empty.
    static std::vector<int> SlotLabels() {
        std::vector<int> levels;
        for (const Handle<Text>& label : Picture()->GetComponentsInChildren<Text>()) {
            // A slot reads "LEVEL" over its number.
            const std::string text = label->GetText();
            // Takes the digits at the end of the text: in "LEVEL", a line break and "10", the last
            // character that is no digit is at 5, so the number is read from 6. A text of digits
            // alone is read whole, as npos + 1 wraps to 0. A text that ends in no digit makes stoi
            // throw, so each label under the picture has to end in its level.
            levels.push_back(std::stoi(text.substr(text.find_last_not_of("0123456789") + 1)));
        }
        return levels;
    }
    static void SetPassedLevels(int count) { SetLevelNumber(count); }
    // Gives pieces through the console's service, with no level won, so neither the win screen nor
    // the piece's popup comes with them.
    static void AddPieces(int count) {
        for (int piece = 0; piece < count; ++piece)
            Resolve<IBackgroundSystemDebugService>()->AddPuzzle();
    }

    // Taps a full second after the control first takes a tap. Where the moment of the tap matters,
    // as for the player who hurries into the next level, a test awaits and taps by itself.
    void Press(const std::string& path) {
        Await(path + " to take a tap", [&] { return CanPress(path); });
        _driver->Wait(1);
        _driver->Tap(path);
    }
    /// Answers the name of the picture behind the board.
    std::string StartPuzzle() {
        // "Calm" is the level's picture and isn't visible on the main screen, so its appearance
        // tells that the level has replaced it. The sprite's name then shows which background the
        // level took.
        Press("GoMahjongButton/Play");
        AwaitVisible("Calm");
        AwaitOpenCurtain();
        return FindVisible("Calm")->GetComponent<SpriteRenderer>()->Sprite.Name();
    }
    void ReachWinScreen(int number) {
        // With the tutorials marked as viewed before the level starts, none of them is left to
        // come up over it.
        for (const auto tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
        // One less than the level to play: ReachWinScreen(5) sets 4 levels passed, so the level
        // started next is the fifth, whose win fills the slot of level 5.
        SetPassedLevels(number - 1);
        StartPuzzle();
        _driver->Wait(3);
        ::Mahjong::Game::AutoWinHandler::Instance()->Request();
        Await("the win screen", [] { return CanPress("Continue"); });
    }
    // Returns right after the tap on Continue. The caller answers what follows, which differs by
    // level: an announcement, the piece's popup, or both.
    void WinLevel(int number) {
        ReachWinScreen(number);
        _driver->Wait(3);
        _driver->Tap("Continue");
    }
    /// Closes the popup about what the next level brings.
    void CloseAnnouncement() { Press("Claim"); }
    // Awaits the view before the button, so a picture that was never finished fails here, by the
    // view's name.
    void CloseFinishedPicture() {
        AwaitView("IBackgroundCompletePanelView");
        _driver->Wait(1);
        Press("PictureComplete/Continue");
    }
    // Waits for the main screen and its curtain but not for the screen to unlock, since some tests
    // expect a panel that holds it. Others call AwaitUnlocked next.
    void Restart() {
        Do("restart");
        AwaitState("GameState");
        AwaitOpenCurtain();
    }
};

TEST_F(Backgrounds, APieceLevelAnnouncesItsPieceWhichAppearsThroughAGrowingMask) {
    OpenMainScreen();
    EXPECT_THAT(SlotLabels(), ElementsAre(5, 10, 20));
    TapAndWait("Slot2/Socket");
    EXPECT_THAT(Do("tree").Dump(), HasSubstr("Unlocks at level 10"));

    // Level 4 has no slot, so this win must leave the piece index at 0. The win of level 5 below
    // must bring the first piece.
    WinLevel(4);
    CloseAnnouncement();
    AwaitUnlocked();
    EXPECT_EQ(Progress()->GetPuzzleIndex(), 0);
    EXPECT_FALSE(IsVisible("Calm"));

    WinLevel(5);
    Press("PiecePopup/Confirm");
    AwaitState("GameState");
    const auto piece = Picture()->Find("Piece1")->GetComponent<SpriteRenderer>();
    // The piece is still hidden when the main screen comes back, and appears a little later.
    // Checking it first proves that the reveal is played and not skipped.
    EXPECT_FALSE(piece->IsRunning());
    Await("the piece", [&] { return piece->IsRunning(); });
    EXPECT_EQ(piece->MaskInteraction, MaskInteraction::VisibleInside);
    const Handle<Node> mask = Picture()->Find("Reveal/Mask");
    EXPECT_LT(mask->LocalScale().x, 1);
    _driver->Wait(1);
    // The length of the size is the piece's diagonal, the longest way across it: for a piece of 3
    // by 4 the mask's scale must have passed 5 within the second.
    EXPECT_GT(mask->LocalScale().x, glm::length(piece->WorldBounds().Size()));

    AwaitUnlocked();
    // Once the reveal ends the piece is drawn without the mask, so it doesn't depend on the mask's
    // size any more.
    EXPECT_EQ(piece->MaskInteraction, MaskInteraction::None);
    EXPECT_THAT(SlotLabels(), ElementsAre(10, 20));

    Restart();
    EXPECT_TRUE(IsVisible("Piece1"));
    EXPECT_THAT(SlotLabels(), ElementsAre(10, 20));
}

// Continue is never tapped, so the piece has to be in the save by the time the win screen takes a
// press, not when the player leaves it.
TEST_F(Backgrounds, QuittingOnTheWinScreenKeepsThePiece) {
    OpenMainScreen();
    ReachWinScreen(5);
    Restart();
    AwaitUnlocked();
    EXPECT_TRUE(IsVisible("Piece1"));
    EXPECT_THAT(SlotLabels(), ElementsAre(10, 20));
}

TEST_F(Backgrounds, TheThirdPieceFramesThePicturePaysOnceAndBringsTheNext) {
    OpenMainScreen();
    // Two pieces come from the console and the third from winning level 20, the first picture's
    // last slot.
    AddPieces(2);
    WinLevel(20);
    AwaitVisible("PiecePopup/Confirm");
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("Claim")) << "The next level's new element waits its turn.";
    Press("PiecePopup/Confirm");
    // Read after the win and before the finished picture is closed, so that the difference below
    // is the picture's reward alone.
    const int coins = Coins();
    CloseAnnouncement();
    CloseFinishedPicture();
    AwaitView("IRewardPanelView");
    EXPECT_EQ(Picture()->Name(), "HarbourVillage");
    // The panel takes an unknown number of taps to go through. The loop stops when it has closed,
    // or after 40 taps, about 20 seconds, so a stuck panel can't hold the test for ever.
    for (int tap = 0; tap < 40 && IsShown("IRewardPanelView"); ++tap) {
        _driver->TapAt({540, 300});
        _driver->Wait(0.5);
    }
    AwaitUnlocked();
    EXPECT_EQ(Coins(), coins + 123);
    // 30 is what the first picture left of the configured levels; past the end of that list the
    // slots go on in tens.
    EXPECT_THAT(SlotLabels(), ElementsAre(30, 40, 50));
    EXPECT_EQ(StartPuzzle(), "backgrounds/harbour_village/calm");

    // A second start must neither pay the reward again nor move the slots on.
    Restart();
    AwaitUnlocked();
    EXPECT_EQ(Coins(), coins + 123);
    EXPECT_THAT(SlotLabels(), ElementsAre(30, 40, 50));
}

TEST_F(Backgrounds, QuittingBeforeTheBoxKeepsTheFinishedPicturesReward) {
    OpenMainScreen();
    const int coins = Coins();
    AddPieces(3);
    // The first restart brings the finished picture's panel; the second leaves it unanswered. The
    // next start must then show the new picture with the 123 coins already paid, and no panel in
    // the way.
    Restart();
    AwaitView("IBackgroundCompletePanelView");
    Restart();
    AwaitUnlocked();
    EXPECT_EQ(Picture()->Name(), "HarbourVillage");
    EXPECT_EQ(Coins(), coins + 123);
}

TEST_F(Backgrounds, APlayerWhoHurriesIntoTheNextLevelMeetsTheFinishedPictureOnTheWayBack) {
    OpenMainScreen();
    AddPieces(3);
    // Level 11 is no slot level, so this win brings no piece of its own and the picture finished
    // by the console is what waits on the main screen.
    WinLevel(11);
    CloseAnnouncement();
    // During the flight of the level's rewards, before the gate comes to the finished picture.
    Await("the play button", [] { return CanPress("GoMahjongButton/Play"); });
    _driver->Tap("GoMahjongButton/Play");
    AwaitState("MahjongState");
    // Time enough for a flow begun on the main screen to show its panel late, over the level, if
    // entering the level hadn't stopped it.
    _driver->Wait(6);
    EXPECT_FALSE(IsShown("IBackgroundCompletePanelView"));
    EXPECT_FALSE(IsShown("IMainScreenView")) << "The main screen would cover the puzzle.";

    ::Mahjong::Game::AutoWinHandler::Instance()->Request();
    Await("the win screen", [] { return CanPress("Continue"); });
    _driver->Wait(1);
    _driver->Tap("Continue");
    CloseFinishedPicture();
    EXPECT_EQ(Picture()->Name(), "HarbourVillage");
}

TEST_F(Backgrounds, APlayerWhoWaitedForMoreGetsTheFirstNewBackground) {
    Overlay("remote/solo_events_config.json", R"({"EventAvailable": false})");
    OpenMainScreen();
    // The save of a version whose list ended at index 2.
    SetPassedLevels(43);
    // The saved id names the closing picture, while index 2 in the present list holds a real one.
    // The start has to go by the index and put "tropical_lagoon" in its place.
    Progress()->SetBackgroundId("coming_soon");
    Progress()->SetBackgroundIndex(2);
    const int coins = Coins();

    Restart();
    CloseFinishedPicture();
    AwaitUnlocked();
    EXPECT_EQ(Progress()->GetCurrentBackgroundId(), "tropical_lagoon");
    EXPECT_EQ(Progress()->GetBackgroundIndex(), 2);
    // With 43 levels passed, the last slot level behind the player is 40, so the new picture
    // counts from there and its slots are 50, 60 and 70.
    EXPECT_EQ(Progress()->GetBackgroundStartedLevel(), 40);
    EXPECT_THAT(SlotLabels(), ElementsAre(50, 60, 70));
    // The closing picture took no pieces, so leaving it pays nothing.
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(StartPuzzle(), "backgrounds/tropical_lagoon/calm");
}

TEST_F(Backgrounds, TheListEndsOnAPictureThatTakesNoPieces) {
    OpenMainScreen();
    SetPassedLevels(30);
    EXPECT_EQ(Resolve<IBackgroundSystemService>()->GetCalculatePuzzleCount(), 1);
    for (int step = 0; step < 6; ++step) {
        Resolve<IBackgroundSystemDebugService>()->NextBackground(nullptr);
        _driver->Wait(0.2);
    }
    EXPECT_EQ(TextOf("ComingSoon/Notice"), "Coming soon");
    EXPECT_EQ(Resolve<IBackgroundSystemService>()->GetCalculatePuzzleCount(), 0);
    // The flow has to be done at once: with no picture to go on to, a pending task here would hold
    // up whoever awaits it.
    EXPECT_TRUE(Resolve<BackgroundSystemController>()->TryGoNewBackgroundFlow().IsDone());

    // An empty background gives up the slots whose levels have been passed.
    Progress()->SetBackgroundStartedLevel(0);
    Resolve<IBackgroundSystemDebugService>()->ResetProgress();
    _driver->Wait(0.2);
    // The level number stands at exactly 30, and the slot of 30 stays: 5, 10 and 20 are given up.
    EXPECT_THAT(SlotLabels(), ElementsAre(30, 40, 50));
}

// A console action can come while the game, started again, has not made its picture yet: it changes the progress,
// and the picture made then shows it.
TEST_F(Backgrounds, TheConsolesActionsBeforeThePictureIsMadeChangeOnlyTheProgress) {
    OpenMainScreen();
    SetPassedLevels(30);
    // The driver's own restart, not the fixture's Restart, which would wait until the main screen
    // is open and so miss the moment under test.
    _driver->Restart();
    // Each part can be absent so early in a start, hence the null checks. The subscriber check
    // matters too: before the controller listens, the calls below would reach nobody and the test
    // would prove nothing.
    Await("the new game's background controller, listening and with no picture yet", [] {
        const Ref<Container> container = InnermostContainer();
        const auto controller = container ? container->TryResolve<BackgroundSystemController>() : nullptr;
        const auto console = container ? container->TryResolve<IBackgroundSystemDebugService>() : nullptr;
        return controller && console && console->OnResetProgress.HasSubscribers() && !controller->GetBackgroundView();
    });
    Resolve<IBackgroundSystemDebugService>()->AddPuzzle();
    Resolve<IBackgroundSystemDebugService>()->ResetProgress();
    AwaitState("GameState");
    AwaitOpenCurtain();
    EXPECT_TRUE(Resolve<BackgroundSystemController>()->GetBackgroundView());
    // The reset comes after the added piece, so 0 shows that both calls were taken in order.
    EXPECT_EQ(Progress()->GetPuzzleIndex(), 0);
}

TEST_F(Backgrounds, TheUpdatedListIsPreferredAndABrokenEntryFallsBackOnTheFirst) {
    Patch("backgrounds/backgrounds.config.json", R"("backgrounds/backgrounds")", R"("updated")");
    Overlay("updated.config.json", R"({"$type": "BackgroundSystemConfig", "Backgrounds": [
        {"BackgroundId": "a", "AddressablesKeys": ["backgrounds/sunset_pier/main", "backgrounds/sunset_pier/puzzle"]},
        {"BackgroundId": "b", "AddressablesKeys": ["nowhere"]}]})");
    OpenMainScreen();
    EXPECT_EQ(Picture()->Name(), "SunsetPier");

    Resolve<IBackgroundSystemDebugService>()->ShowBackground("b");
    _driver->Wait(0.5);
    // The broken entry fails twice, once for the main screen's picture and once for the level's,
    // and each failure is logged by itself.
    EXPECT_THAT(_driver->TakeErrors(), ElementsAre(HasSubstr("Failed to download main background from server: 1."),
                                                   HasSubstr("Failed to download mahjong background from server: 1.")));
    EXPECT_EQ(Picture()->Name(), "SunsetPier");
    EXPECT_EQ(StartPuzzle(), "backgrounds/sunset_pier/calm");
}

TEST_F(Backgrounds, ALevelsPictureCoversTheScreenAtEveryShape) {
    OpenMainScreen();
    // From 3:4 to 9:21, the smallest board and the largest, which widens the camera's view.
    for (const Vec2Int& size : {Vec2Int(768, 1024), Vec2Int(540, 960), Vec2Int(720, 1280), Vec2Int(540, 1200),
                                Vec2Int(1080, 2400), Vec2Int(540, 1260)}) {
        for (const char* level : {"levels/main/003.json", "levels/main/006.json"}) {
            SCOPED_TRACE(Format("{0} at {1}x{2}", level, size.x, size.y));
            Screen::SetSize(Vec2(size));
            Do(Format("level {0}", level));
            AwaitVisible("Calm");
            AwaitOpenCurtain();
            _driver->Wait(2);
            const std::string file = testing::TempDir() + "level_shape.png";
            _driver->Shot(file);
            const Bitmap shot = Bitmap::ReadPng(file);
            // Makes sure that the shot was taken at the new size before its pixels are read by
            // position.
            ASSERT_EQ(shot.Width, size.x);
            // The camera's clear colour shows wherever the picture ends.
            const auto cleared = [&](int x, int y) {
                const auto pixel = shot.At(x, y);
                return pixel[0] == 0x2f && pixel[1] == 0x9f && pixel[2] == 0xc9;
            };
            // Counts rows whose left, middle and right pixels all have the clear colour, which is
            // how a gap above or below the picture looks. A picture that has this colour in one
            // spot of a row isn't counted.
            int bare = 0;
            for (int y = 0; y < shot.Height; ++y)
                bare += cleared(0, y) && cleared(shot.Width / 2, y) && cleared(shot.Width - 1, y);
            EXPECT_EQ(bare, 0) << "rows of bare clear colour";
        }
    }
}

// The picture is a phone's width, and a wider screen shows dark bars beside it that stay still: the gulls fly in and
// out at the picture's own sides, under a reward panel as well as on the bare screen.
TEST_F(Backgrounds, WhatMovesKeepsToThePictureOfAWideScreen) {
    OpenMainScreen();
    Screen::SetSize({1280, 720});
    _driver->Wait(1);
    const Rect picture = Picture()->Find("Base")->GetComponent<SpriteRenderer>()->WorldBounds();
    const float left = Camera::Main()->WorldToScreen(Vec3(picture.Min(), 0)).x;
    const float right = Camera::Main()->WorldToScreen(Vec3(picture.Max(), 0)).x;
    // Without wide bars beside the picture there would be nothing to compare, and the checks below
    // would pass for no reason.
    ASSERT_GT(left, 100);
    // Samples every second pixel both ways, and keeps 2 pixels clear of the picture's sides so
    // that its edges don't count: with the left side at 437, the last column taken there is 434.
    const auto bars = [&] {
        const std::string file = testing::TempDir() + "wide_main_screen.png";
        _driver->Shot(file);
        const Bitmap shot = Bitmap::ReadPng(file);
        std::vector<std::array<int, 4>> pixels;
        for (int y = 0; y < shot.Height; y += 2)
            for (int x = 0; x < shot.Width; x += 2)
                if (x < left - 2 || x > right + 2)
                    pixels.push_back(shot.At(x, y));
        return pixels;
    };
    // The flock takes 46 s to cross and come round again.
    const auto stillFor = [&](int shots) {
        // Each shot is compared with the first, not with the one before. For 20 shots there are 19
        // waits of 2.5 s, 47.5 s in all, which outlasts the flock's 46 s round.
        const auto first = bars();
        int moved = 0;
        for (int shot = 1; shot < shots; ++shot) {
            _driver->Wait(2.5);
            moved += bars() != first;
        }
        return moved;
    };
    EXPECT_EQ(stillFor(20), 0) << "shots in which something moved over the bars";

    using namespace Components;
    // The task is kept, not awaited, so the test can take its shots while the panel is open and
    // check at the end that it has closed.
    const Task<> panel = Resolve<IBoxRewardService>()->ShowBoxReward(Make<RewardPanelInput>(
        Core::ResourceSystem::ResourceBundle{{{Core::ResourceSystem::ResourceType::Coins, 100}}}, ""));
    Await("the panel's prompt", [] { return IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue"; });
    EXPECT_EQ(stillFor(12), 0) << "shots of the reward panel in which something moved over the bars";
    Do("tap Tap");
    Await("the panel to close", [&] { return panel.IsDone(); });
}

}
}
