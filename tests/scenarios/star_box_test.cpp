/*
 * Drives the star box from the main screen: won levels add stars, a full goal pays its reward
 * behind a chest panel, and the stars left over count towards the next goal. The fixtures overlay
 * the configuration before the screen opens, so the goals are small and known. Tests fill the box
 * by winning levels, through the data service or through the debug service, then compare the
 * stored progress with the text on the button. A payment is a task that ends only after its panel
 * is closed, so tests hold the task while they tap the panel away.
 */
#include "core/views/view_model.h"
#include "engine/render/screen.h"
#include "engine/text/text.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/star_box/star_box.h"
#include "puzzle/api/progress.h"
#include "puzzle/game/auto_win_handler.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::StarBox {
namespace {

using testing::HasSubstr;

/// Goals of 10, 20 and 30 stars, 3 stars a won level, and the second goal after the last.
constexpr std::string_view Goals = R"({
    "LoopLevel": 1, "NormalLevelReward": 3, "HardLevelReward": 3, "SuperHardLevelReward": 3,
    "Goals": [
        {"StarsCount": 10, "ChestId": "first", "RewardConfig": [{"ResourceType": "Coins", "Count": 111}]},
        {"StarsCount": 20, "ChestId": "second", "RewardConfig": [{"ResourceType": "Coins", "Count": 222}]},
        {"StarsCount": 30, "ChestId": "third", "RewardConfig": [{"ResourceType": "Coins", "Count": 333}]}]})";

class StarBoxes : public MainScreenScenario {
protected:
    StarBoxes() {
        // The same goals serve as both lists, so the expected numbers hold whichever one the game
        // picks.
        UseGoals(Goals, Goals);
        // No piece of a picture on the way.
        Overlay("remote/background_config.json", R"({"Levels": [500, 600, 700, 800], "BackgroundSystemConfig": [
            {"RewardConfig": [{"ResourceType": "Coins", "Count": 1}]}]})");
    }

    void UseGoals(std::string_view usual, std::string_view tickets) {
        // Doubled braces come out as single ones, and only {0} and {1} are replaced. A later call
        // overwrites the same document, which is how a derived fixture replaces these goals.
        Overlay("remote/star_box_config.json",
                Format(R"({{"StarsBoxConfig": {0}, "StarsBoxTicketsConfig": {1}}})", usual, tickets));
    }

    static Ref<IStarBoxDataService> Box() { return Resolve<IStarBoxDataService>(); }
    static Ref<StarBoxRule> Rule() { return Resolve<StarBoxRule>(); }
    static Handle<IStarBoxButtonView> Button() { return Resolve<ViewModel>()->GetView<IStarBoxButtonView>(); }
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
    // Returned by value, so the tests call it again for each check instead of keeping an old
    // snapshot.
    static StarBoxData Stored() { return Resolve<ProgressSystem::IStarBoxProgress>()->GetStarsBoxProgress(); }

    void Press(const std::string& path) {
        Await(path + " to take a tap", [&] { return CanPress(path); });
        _driver->Wait(0.5);
        _driver->Tap(path);
    }
    void WinLevel(int number) {
        // With every tutorial marked as viewed, none comes up in the level that is about to be
        // won.
        for (const auto tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
        // The stored number is one less than the level to play: WinLevel(2) stores 1.
        SetLevelNumber(number - 1);
        Press("GoMahjongButton/Play");
        AwaitState("MahjongState");
        AwaitOpenCurtain();
        _driver->Wait(3);
        ::Mahjong::Game::AutoWinHandler::Instance()->Request();
        Await("the win screen", [] { return CanPress("Continue"); });
        _driver->Wait(3);
        _driver->Tap("Continue");
    }
    void AwaitChest() {
        Await("the chest", [] { return IsShown("IRewardPanelView"); }, 60);
    }
    /// Answers whether a chest was opened on the way.
    bool ReturnToTheScreen() {
        bool opened = false;
        // The condition also acts: while it is polled it taps an open reward panel or a Claim
        // button, so several panels in a row are cleared by one call. It holds only when no panel
        // is left and both Play and Settings take taps.
        Await(
            "the main screen to unlock",
            [&] {
                if (IsShown("IRewardPanelView")) {
                    opened = true;
                    _driver->TapAt({540, 700});
                } else if (CanPress("Claim")) {
                    _driver->Tap("Claim");
                }
                return !IsShown("IRewardPanelView") && CanPress("GoMahjongButton/Play") && CanPress("Bar/Settings");
            },
            90);
        _driver->Wait(1.5);
        return opened;
    }
};

TEST_F(StarBoxes, WinsFillTheBoxWhichOpensIntoAWoodenChestAndRefillsWithTheRest) {
    OpenMainScreen();
    ASSERT_TRUE(Button());
    EXPECT_EQ(Button()->ShownProgress(), "0/10");
    // Levels 2, 3 and 4 bring the box to 3, 6 and 9 of 10 stars, so none of them may open a chest.
    for (int win = 1; win <= 3; ++win) {
        WinLevel(1 + win);
        EXPECT_FALSE(ReturnToTheScreen()) << "win " << win;
        EXPECT_EQ(Button()->ShownProgress(), Format("{0}/10", 3 * win));
    }

    // The fourth win makes 9 + 3 = 12 stars: 10 pay for the first goal and 2 stay for the second,
    // which needs 20.
    WinLevel(5);
    AwaitChest();
    EXPECT_THAT(Do("tree WoodenBox").Dump(), HasSubstr("RewardPanel/Rewards/WoodenBoxPlace/WoodenBox"));
    // Read while the panel is still open, since closing it first would not show that the payment
    // comes before it.
    EXPECT_EQ(Stored().IterationCount, 1) << "Paid before it is shown.";
    EXPECT_EQ(Stored().StarsCount, 2);
    ReturnToTheScreen();
    EXPECT_EQ(Button()->ShownProgress(), "2/20");
    EXPECT_FALSE(Stored().IsCollectingScheduled);

    // The same text after a restart shows that the progress was saved and not just held in memory.
    Do("restart");
    AwaitState("GameState");
    AwaitUnlocked();
    EXPECT_EQ(Button()->ShownProgress(), "2/20");
}

TEST_F(StarBoxes, AfterTheLastGoalTheLoopLevelComesNext) {
    OpenMainScreen();
    // The count is a zero-based index, so 2 selects the third goal, of 30 stars. 31 stars leave 1,
    // and LoopLevel 1 then leads to the second goal: "1/20".
    Box()->Data().IterationCount = 2;
    Box()->AddStars(31);
    EXPECT_TRUE(Rule()->CanClaimReward());
    const int coins = Coins();
    // Kept as a task, because it can't finish until the chest is tapped away below.
    const Task<> paying = Rule()->TryCompleteIteration();
    AwaitChest();
    EXPECT_TRUE(ReturnToTheScreen());
    Await("the bar to refill", [&] { return paying.IsDone(); });
    EXPECT_EQ(Coins(), coins + 333);
    EXPECT_EQ(Stored().IterationCount, 1);
    EXPECT_EQ(Stored().StarsCount, 1);
    EXPECT_EQ(Button()->ShownProgress(), "1/20");
}

TEST_F(StarBoxes, AChestWaitsForAnotherPanelAndIsPaidOnlyOnce) {
    OpenMainScreen();
    Box()->AddStars(12);
    auto other = Make<Components::RewardPanelInput>(
        Core::ResourceSystem::ResourceBundle{{{Core::ResourceSystem::ResourceType::Coins, 5}}}, "");
    auto first = Views()->Show<Components::IRewardPanelView>(other);
    // Both attempts start while the other panel is open. The 12 stars cover the first goal once,
    // so one payment leaves a count of 1 and 2 stars, and the second attempt must still finish.
    auto box = Rule()->TryCompleteIteration();
    auto again = Rule()->TryCompleteIteration();
    _driver->Wait(1);
    EXPECT_EQ(Stored().IterationCount, 0) << "Nothing is paid under another panel.";
    EXPECT_TRUE(ReturnToTheScreen());
    Await("both panels", [&] { return first.IsDone() && box.IsDone() && again.IsDone(); });
    EXPECT_EQ(Stored().IterationCount, 1);
    EXPECT_EQ(Stored().StarsCount, 2);
}

TEST_F(StarBoxes, TheConsoleLeavesTheBoxOneStarShortAndItsNextStarOpensTheChest) {
    OpenMainScreen();
    // Stops at 9 of 10, so no chest may open yet.
    Resolve<IStarBoxDebugService>()->AddStarsToFinish();
    Await("the bar", [] { return Button()->ShownProgress() == "9/10"; });
    EXPECT_FALSE(IsShown("IRewardPanelView"));

    // The test doesn't call the rule here: the added star alone must bring up the chest. Exactly
    // 10 stars leave none over, hence "0/20".
    Resolve<IStarBoxDebugService>()->AddStars(1);
    AwaitChest();
    EXPECT_TRUE(ReturnToTheScreen());
    Await("the bar to refill", [] { return Button()->ShownProgress() == "0/20"; });

    Resolve<IStarBoxDebugService>()->RestartBoxProgress();
    Await("the bar to restart", [] { return Button()->ShownProgress() == "0/10"; });
    EXPECT_EQ(Stored().IterationCount, 0);
}

TEST_F(StarBoxes, ATapExplainsTheBoxOverAScreenThatStepsAside) {
    OpenMainScreen();
    TapAndWait("StarBoxButton");
    EXPECT_TRUE(IsShown("IStarBoxInfoPopupView"));
    EXPECT_THAT(Do("tree StarBoxInfoPopup").Dump(), HasSubstr("Star Box"));
    // The main screen's Play button must be hidden while the popup is open, and the screen must
    // unlock again before the next tap.
    EXPECT_FALSE(IsVisible("GoMahjongButton/Play"));

    TapAndWait("StarBoxInfoPopup/Panel/Ok");
    EXPECT_FALSE(IsShown("IStarBoxInfoPopupView"));
    AwaitUnlocked();

    // The phone's back key closes it as its button does.
    TapAndWait("StarBoxButton");
    ASSERT_TRUE(IsShown("IStarBoxInfoPopupView"));
    _driver->PressKey("Escape");
    Await("the popup to close", [] { return !IsShown("IStarBoxInfoPopupView"); });
    AwaitUnlocked();
}

// The explanation's button stands below its text's well, clear of it, at every shape.
TEST_F(StarBoxes, TheExplanationsButtonStandsClearOfItsTextAtEveryShape) {
    OpenMainScreen();
    TapAndWait("StarBoxButton");
    ASSERT_TRUE(IsShown("IStarBoxInfoPopupView"));
    for (const Vec2& size :
         {Vec2(540, 960), Vec2(540, 1260), Vec2(720, 1280), Vec2(768, 1024), Vec2(1080, 2400), Vec2(1280, 720)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        // The size changes under the open popup, so both rectangles are looked up afresh once the
        // layout has had a second to settle.
        Screen::SetSize(size);
        _driver->Wait(1);
        const Rect well = FindVisible("StarBoxInfoPopup/Panel/Well")->WorldRect();
        const Rect ok = FindVisible("StarBoxInfoPopup/Panel/Ok")->WorldRect();
        EXPECT_TRUE(well.Intersection(ok).IsEmpty())
            << "the button reaches " << ok.Max().y << " over a well that begins at " << well.Y;
    }
}

class StarBoxesWithBadLists : public StarBoxes {
protected:
    StarBoxesWithBadLists() {
        // Two goals and a LoopLevel of 7, so the loop target is itself no valid index. The base
        // constructor has already written its own goals, and this call replaces them before a test
        // opens the screen.
        UseGoals(R"({"LoopLevel": 7, "NormalLevelReward": 3, "HardLevelReward": 3, "SuperHardLevelReward": 3, "Goals": [
            {"StarsCount": 4, "ChestId": "", "RewardConfig": [{"ResourceType": "Coins", "Count": 1}]},
            {"StarsCount": 5, "ChestId": "", "RewardConfig": [{"ResourceType": "Coins", "Count": 1}]}]})",
                 Goals);
    }
};

// A goal of no stars, which would pay on every visit, is refused with its document.
TEST_F(StarBoxesWithBadLists, AnIndexBeyondTheListLoopsToTheFirstGoal) {
    OpenMainScreen();
    const int coins = Coins();
    // One star short of the first goal's 4, so nothing can be claimed.
    Box()->AddStars(3);
    EXPECT_FALSE(Rule()->CanClaimReward());

    // Index 9 lies past the two goals and so does the loop level 7, so the choice falls back to
    // index 0. The stored count is read after Config has answered, and must be 0 by then.
    Box()->Data().IterationCount = 9;
    ASSERT_TRUE(Box()->Config());
    EXPECT_EQ(Box()->Config()->StarsCount, 4);
    EXPECT_EQ(Stored().IterationCount, 0) << "The loop level lies beyond the list too: the list starts again.";
    // With 3 of 4 stars the attempt must end by itself, without a panel to close and without
    // paying coins.
    const Task<> paying = Rule()->TryCompleteIteration();
    _driver->Wait(1);
    EXPECT_TRUE(paying.IsDone());
    EXPECT_FALSE(IsShown("IRewardPanelView"));
    EXPECT_EQ(Coins(), coins);
}

}
}
