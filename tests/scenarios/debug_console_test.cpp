/*
 * Opens the developer console on a running game, uses its pages as a developer would, and checks
 * the effect both on screen and in the services behind it. Most tests start from a Development
 * build on the main screen, go to a tab through OpenPage, act through the driver and then wait,
 * since popups, restarts and level starts take several frames. A step that restarts the game is
 * followed by a wait for the new console or for unlocked input, and services are then resolved
 * anew. Two further fixtures cover a production build, where the console depends on a setting, and
 * competitions that open without a level requirement. The plain tests at the end check the
 * console's text and number helpers without booting to a screen.
 */
#include "core/services/ads_service.h"
#include "driver/visitor.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/text/rich_text.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "game/components/rewards/reward_panel.h"
#include "game/features/background_system/background_service.h"
#include "game/features/energy_ads/energy_ads.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/solo_basic_event_debug_service.h"
#include "game/features/in_game_debug/auto_players.h"
#include "game/features/in_game_debug/debug_activation.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_notice.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/in_game_debug/debug_stats.h"
#include "game/features/in_game_debug/free_camera.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/in_game_debug/pages/events_page.h"
#include "game/features/in_game_debug/pages/level_list.h"
#include "game/features/in_game_debug/pages/mega_booster_page.h"
#include "game/features/in_game_debug/pages/popups_page.h"
#include "game/features/in_game_debug/pages/rewards_page.h"
#include "game/features/in_game_debug/pages/story_page.h"
#include "game/features/in_game_debug/pages/user_page.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/shop_service.h"
#include "game/features/story/special/special_views.h"
#include "game/popups/account_deleted/account_deleted_popup.h"
#include "game/popups/account_settings/account_settings_popup.h"
#include "game/popups/rate_us/rate_us_popup.h"
#include "kits/building/quest_progress.h"
#include "kits/tell_again/tell_again_progress.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/strings.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::InGameDebug {
namespace {

// The frame counter's switch is stored under this key as the text "true" or "false". The key must
// match the one the console writes, since the tests read the preference directly.
constexpr const char* FpsSaveKey = "debug_Pelagrin.Game.Features.InGameDebug.FpsAction_save_key";

/// A developer build on the main screen, with the console's menu a tap away.
class TheDebugConsole : public MainScreenScenario {
protected:
    void SetUp() override {
        // The overlay must be in place before the boot on the next line, which decides from the
        // build environment whether there is a console.
        Overlay("shell/build_environment.config.json",
                R"({"$type": "BuildEnvironmentConfig", "buildEnvironment": "Development"})");
        OpenMainScreen();
    }

    // Expects a closed menu: tests that may find it open look for the panel first. A failed
    // assertion here leaves just this helper, so the calling test still runs on and may report
    // further failures that follow from this one.
    void OpenMenu() {
        TapAndWait("DebugButton");
        ASSERT_TRUE(IsVisible("DebugMenu/Safe/Panel"));
    }
    void OpenPage(const std::string& tab) {
        OpenMenu();
        TapAndWait(tab + "Tab");
    }
    /// Taps a field, types over it and presses Return.
    void TypeInto(std::string_view field, std::string text) {
        _driver->Tap(field);
        _driver->Type(std::move(text));
        // Return is what commits the typed text; the short wait after it lets the row write its
        // value and refresh its label before the test reads either.
        _driver->PressKey("Return");
        _driver->Wait(0.3);
    }
    void AnswerEveryPopupOfShowAll();
    // Counts the visible labels instead of asking whether there is one, so that a second counter
    // left behind by an old console shows up as 2.
    static int FpsCounters() { return static_cast<int>(FindAllVisible("FpsCounter/Safe/Box/Label").size()); }
};

TEST_F(TheDebugConsole, OpensAMenuOfTabsInRowsOfThreeAndClosesAgain) {
    OpenMenu();
    const auto menu = Scenes::FindFirst<DebugMenuController>();
    ASSERT_TRUE(menu);
    // Stops the test here if there are too few tabs, because the row check below indexes the third
    // one.
    ASSERT_GE(menu->Tabs().size(), 3u);
    for (const char* tab : {"BuildTab", "GiveoutTab", "MahjongTab"})
        EXPECT_TRUE(IsVisible(tab)) << tab;
    // The first three share a row, and the build page is the one shown.
    EXPECT_EQ(menu->Tabs()[0]->GetNode().Parent(), menu->Tabs()[2]->GetNode().Parent());
    EXPECT_TRUE(IsVisible("BuildPage/Scroll/Content/Fps"));

    TapAndWait("GiveoutTab");
    EXPECT_FALSE(IsVisible("BuildPage/Scroll/Content/Fps"));
    EXPECT_TRUE(IsVisible("GiveoutPage/Scroll/Content/Coins/Field"));

    TapAndWait("DebugMenu/Safe/Panel/Close");
    EXPECT_FALSE(IsVisible("DebugMenu/Safe/Panel"));
    // It opens again on the page it showed.
    OpenMenu();
    EXPECT_TRUE(IsVisible("GiveoutPage/Scroll/Content/Coins/Field"));
}

TEST_F(TheDebugConsole, TheWinStripAtTheTopLetsTheCoinsCounterBelowItOpenTheShopOutsideALevel) {
    SetLevelNumber(11);
    _driver->Wait(0.5);
    TapAndWait("Bar/Coins");
    EXPECT_TRUE(IsVisible("ShopScreen"));
}

TEST_F(TheDebugConsole, TheFrameCounterStaysOnAfterARestartAndAReopenMakesNoSecondOne) {
    OpenPage("Build");
    TapAndWait("Fps");
    // The choice must be saved at the moment of the tap, since nothing else is done before the
    // restart below to store it.
    EXPECT_EQ(Preferences::GetString(FpsSaveKey), "true");
    ASSERT_EQ(FpsCounters(), 1);
    EXPECT_THAT(TextOf("FpsCounter/Safe/Box/Label"), testing::MatchesRegex("FPS: [0-9]+"));

    _driver->Restart();
    AwaitUnlocked();
    ASSERT_EQ(FpsCounters(), 1);
    // After the restart the pattern no longer admits a leading zero, so a counter that came back
    // but never measured a frame would fail here. The earlier pattern accepts "FPS: 0", as the
    // counter had only just appeared.
    EXPECT_THAT(TextOf("FpsCounter/Safe/Box/Label"), testing::MatchesRegex("FPS: [1-9][0-9]*"));

    // A reopen replaces the console, and the old one takes its counter along.
    OpenPage("Build");
    // A plain tap is enough, because the two waits that follow cover the return to the main state
    // and the moment input is unlocked again.
    _driver->Tap("Reopen");
    AwaitState("GameState");
    AwaitUnlocked();
    EXPECT_EQ(FpsCounters(), 1);

    OpenPage("Build");
    // The same row turns the counter off: the label must vanish and the saved text must change to
    // "false", or the next start would bring it back.
    TapAndWait("Fps");
    EXPECT_EQ(FpsCounters(), 0);
    EXPECT_EQ(Preferences::GetString(FpsSaveKey), "false");
}

TEST_F(TheDebugConsole, WithAdvertisementsDisabledARewardedAdvertisementPaysAtOnce) {
    OpenPage("Build");
    TapAndWait("DisableAds");
    // No frame runs between this call and the check, so the rewarded task must already be complete
    // when it is returned. A version that finished a frame later would fail the assertion.
    const Task<bool> rewarded = Resolve<Core::Services::IAdsService>()->ShowRewarded("debug");
    ASSERT_TRUE(rewarded.IsDone());
    EXPECT_TRUE(rewarded.Result());
}

TEST_F(TheDebugConsole, TypingIntoTheCoinsRowSetsTheCoinsAndTheStatusBar) {
    OpenPage("Giveout");
    // Three places must agree after the entry: the stored coins, the row's own label and the
    // status bar's counter on the main screen.
    TypeInto("Coins/Field", "5000");
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), 5000);
    EXPECT_EQ(TextOf("Coins/Field/Label"), "5000");
    EXPECT_EQ(TextOf("Counters/Coins/Label"), "5000");

    // Letters change nothing; a negative number empties the purse; the minus step never goes below zero.
    TypeInto("Coins/Field", "abc");
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), 5000);
    // The purse is set to 50 to try the minus step near the bottom: it stays at 50, so a step that
    // would pass zero is dropped whole instead of being cut short. A typed -7 behaves differently
    // and ends at 0.
    TypeInto("Coins/Field", "50");
    TapAndWait("Coins/Minus");
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), 50);
    TypeInto("Coins/Field", "-7");
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), 0);
    EXPECT_EQ(TextOf("Coins/Field/Label"), "0");

    // The calendar's row reads nothing, so what is typed is the month's count of claims.
    const auto scroll = FindVisible("GiveoutPage/Scroll")->GetComponent<ScrollView>();
    // The calendar's row lies at the far end of the page, so the view jumps to its largest offset
    // and gets a moment to lay out before the tap.
    scroll->SetOffset(scroll->MaximumOffset());
    _driver->Wait(0.3);
    TypeInto("DailyRewardMothDays/Field", "9");
    EXPECT_EQ(Resolve<ProgressSystem::IDailyRewardProgress>()->GetMonthIndex(), 9);
}

TEST_F(TheDebugConsole, TheHeartsRowAddsUnlimitedMinutesAndEmptiesTheHearts) {
    OpenPage("Giveout");
    // The player may already own free time, so the test measures the difference. A tolerance of
    // 0.1 minutes, which is six seconds, covers the time that runs off during the tap and its
    // wait.
    const TimeSpan before = Hearts()->GetHealthStatus(false).FreeTimeLeft;
    TapAndWait("Lives/AddTimer");
    const TimeSpan added = Hearts()->GetHealthStatus(false).FreeTimeLeft - before;
    EXPECT_NEAR(added.TotalMinutes(), 15, 0.1);
    EXPECT_FALSE(Hearts()->GetHealthStatus(false).OutOfFreePeriod);

    // The unlimited period is taken away first, so that the hearts are emptied without the free
    // time added above still in force.
    TapAndWait("Lives/RemoveTimer");
    TapAndWait("Lives/Zero");
    EXPECT_EQ(Hearts()->GetHealthStatus(false).Hearts, 0);
}

TEST_F(TheDebugConsole, GoStartsTheLevelTypedIntoTheGlobalField) {
    OpenPage("Mahjong");
    EXPECT_FALSE(IsVisible("MahjongPage/Content/Tools/AutoWin"));
    // The field counts levels from one and LevelID counts from zero: typing 12 names the level L12
    // and starts the one whose id is 11. Winning it moves the id on to 12.
    TypeInto("MahjongPage/Content/Select/Global", "12");
    EXPECT_EQ(TextOf("MahjongPage/Content/Select/LevelName"), "Level: L12");
    TapAndWait("MahjongPage/Content/Select/Go");
    AwaitState("MahjongState");
    EXPECT_EQ(Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID(), 11);

    // During the level the page offers to win it.
    _driver->Wait(3);
    TapAndWait("DebugButton");
    TapAndWait("MahjongTab");
    ASSERT_TRUE(IsVisible("MahjongPage/Content/Tools/AutoWin"));
    // The win plays out over many frames, so the tap is followed by polling the sequence rather
    // than by a fixed wait.
    _driver->Tap("MahjongPage/Content/Tools/AutoWin");
    Await("the level to be won",
          [] { return Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID() == 12; });

    // The reset starts the puzzle progress over.
    _driver->Wait(1);
    if (!IsVisible("DebugMenu/Safe/Panel"))
        TapAndWait("DebugButton");
    // The menu may be up or down after the win, which is why the panel is looked for first; either
    // way the tab is chosen again, as the reset button is on this page.
    TapAndWait("MahjongTab");
    _driver->Tap("ResetProgress");
    EXPECT_EQ(Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID(), 0);
}

TEST_F(TheDebugConsole, GoFromAStoryStageLeavesTheStageForTheLevel) {
    // With these stages marked as visited the story has somewhere further to go, and the story
    // button is then used to enter a stage that has a scene of its own.
    const auto roadmap = Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>();
    for (const char* stage : {"signal_arrival", "Lighthouse", "signal_jetty"})
        roadmap->MarkStageVisited(stage);
    // SetLevelNumber takes the zero-based number, so LevelID is 20 at the end. Go is pressed
    // without typing a level, which makes it start this current one.
    SetLevelNumber(20);
    _driver->Wait(1);
    TapAndWait("GoStoryButton/Button");
    AwaitState("StoryState");
    _driver->Wait(3);
    // What shows of the stage's own scene: everything but the console's and the views' roots.
    const auto stageRoots = [] {
        std::set<std::string> roots;
        for (const VisibleNode& node : VisibleNodes()) {
            // The root is the part of the path before the first slash. For a path without one,
            // find returns npos and substr keeps the whole path, so a root node that is itself
            // visible is counted as well.
            const std::string root = node.Path.substr(0, node.Path.find('/'));
            if (root != "DebugRoot" && root != "ViewRoot")
                roots.insert(root);
        }
        return roots;
    };
    // Names are remembered instead of nodes, so they can still be compared once the scene is gone.
    const std::set<std::string> stage = stageRoots();
    // An empty set would let the comparison after the level starts pass without testing anything.
    ASSERT_FALSE(stage.empty());
    OpenPage("Mahjong");
    _driver->Tap("MahjongPage/Content/Select/Go");
    AwaitState("MahjongState");
    _driver->Wait(4);
    // The stage's scene goes with the story, as on the story's own way to a level, rather than stay under the tiles.
    for (const std::string& root : stageRoots())
        EXPECT_FALSE(stage.contains(root)) << root;
    EXPECT_EQ(Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID(), 20);
}

// Left open, the offer of hearts stays over the level, and once answered there its flow brings the main screen back
// over the tiles.
TEST_F(TheDebugConsole, GoWhileTheOfferOfHeartsIsUpClosesItAndTheLevelStaysInFront) {
    OpenPage("Giveout");
    // With no hearts left, pressing Play brings up the offer of hearts instead of a level, which
    // is the situation this test needs.
    TapAndWait("Lives/Zero");
    TapAndWait("DebugMenu/Safe/Panel/Close");
    TapAndWait("GoMahjongButton/Play");
    AwaitView("IHealthStorePopupView");
    _driver->Wait(1);
    OpenPage("Mahjong");
    // Typing 12 selects id 11, which is checked again at the end: the level that stays in front
    // must still be the one that was asked for.
    TypeInto("MahjongPage/Content/Select/Global", "12");
    _driver->Tap("MahjongPage/Content/Select/Go");
    AwaitState("MahjongState");
    _driver->Wait(2);
    EXPECT_FALSE(IsShown("IHealthStorePopupView")) << "Closed before the level came.";
    // A player answers whatever is still open.
    for (const char* close : {"HealthStorePopup/Panel/Close", "HealthStorePopup/Close"})
        if (IsVisible(close))
            TapAndWait(close);
    // The long wait gives the flow behind the offer time to finish. If it still brought the main
    // screen back, that would happen well after the level had opened, and an early check would
    // miss it.
    _driver->Wait(12);
    EXPECT_EQ(Game::DescribeGame().State, "MahjongState");
    EXPECT_FALSE(IsShown("IMainScreenView")) << "The level keeps the screen.";
    EXPECT_EQ(Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID(), 11);
}

TEST_F(TheDebugConsole, GoOnAnEndlessLevelBelowTheEndlessIndexKeepsTheMainLevelsDone) {
    using ::Mahjong::API::SequenceBranch;
    const auto sequences = Resolve<::Mahjong::API::IMahjongSequenceManager>();
    const auto main = sequences->GetProgressObject(SequenceBranch::Main);
    const auto endless = sequences->GetProgressObject(SequenceBranch::Infinity);
    const int mainCount = main->LevelsCount();
    // Ids run from zero, so an id equal to the number of levels lies one past the last and means
    // that the main sequence is done.
    main->SetLevelNumber(mainCount, true);
    endless->SetLevelNumber(5, true);
    OpenPage("Mahjong");
    // The global field counts across both sequences from one. The endless id is 5, its sixth
    // level, so the field reads the main count plus 6. Typing the main count plus 3 gives local
    // number 3 and endless id 2.
    EXPECT_EQ(TextOf("MahjongPage/Content/Select/Global/Label"), std::to_string(mainCount + 6));

    // The third endless level, below the endless index: the main sequence stays done.
    TypeInto("MahjongPage/Content/Select/Global", std::to_string(mainCount + 3));
    EXPECT_EQ(TextOf("MahjongPage/Content/Select/Local/Label"), "3");
    TapAndWait("MahjongPage/Content/Select/Go");
    AwaitState("MahjongState");
    EXPECT_EQ(main->LevelID(), mainCount);
    EXPECT_EQ(endless->LevelID(), 2);
}

TEST_F(TheDebugConsole, ThePopupPageListsThePopupsAndShowAllOpensThemOneAfterAnother) {
    OpenPage("Popups");
    const auto buttons = Scenes::FindFirst<SelectPopupTool>()->GetComponentsInChildren<PopupButton>();
    // The list must hold a button for every entry, and checking the two ends as well shows that
    // their order was kept, with "Show All" in front.
    ASSERT_EQ(buttons.size(), SelectPopupTool::Entries().size());
    EXPECT_EQ(buttons.front()->PopupId, "Show All");
    EXPECT_EQ(buttons.back()->PopupNameText->GetText(), "Show Tickets Conversion");

    _driver->Tap("Show All");
    AwaitView("IAccountDeletedPopupView");
    EXPECT_FALSE(IsVisible("DebugMenu/Safe/Panel"));
    // The view is hidden from code in place of a button press. That is enough for "Show All" to go
    // on, since it waits for the popup to be gone and then opens the following one.
    Views()->HideView<Popups::IAccountDeletedPopupView>();
    AwaitView("IAccountSettingsPopupView");
    EXPECT_FALSE(IsShown("IAccountDeletedPopupView"));
    // The reward box is no part of the sequence.
    Views()->HideView<Popups::IAccountSettingsPopupView>();
    AwaitView("IRateUsPopupView");
    EXPECT_FALSE(IsShown("IRewardPanelView"));
}

/// Each popup of "Show All", answered by its own buttons as a player would: the next one comes only once it has gone,
/// and nothing is left up at the end. The permission popup goes on to the device's settings, and the suggestion after
/// it is put off.
void TheDebugConsole::AnswerEveryPopupOfShowAll() {
    struct Answer {
        const char* View;
        std::vector<const char*> Taps;
    };
    // The rows stand in the order in which "Show All" opens the popups, because the loop waits for
    // each view in turn; a popup added to that sequence needs its row at the same place. The
    // compensation has two taps, as its claim opens a reward panel that has to be dismissed too.
    const Answer answers[] = {
        {"IAccountDeletedPopupView", {"AccountDeletedPopup/Panel/Ok"}},
        {"IAccountSettingsPopupView", {"AccountSettingsPopup/Panel/Confirm"}},
        {"IRateUsPopupView", {"RateUsPopup/Panel/Close"}},
        {"IComingSoonPopupView", {"ComingSoonPopup/Panel/Ok"}},
        {"INoConnectionPopupView", {"NoConnectionPopup/Panel/Close"}},
        {"IComebackRewardPopupView", {"RewardPanel/Tap"}},
        {"IHealthStorePopupView", {"HealthStorePopup/Panel/Close"}},
        {"ILoginPopupView", {"LoginPopup/Panel/Close"}},
        {"ILuckyCouponPopupView", {"LuckyCoupon/Panel/Close"}},
        {"INoMoreEnergyPopupView", {"NoMoreEnergy/Panel/Close"}},
        {"INotificationsPermissionPopupView", {"NotificationsPermissionPopup/Panel/Continue"}},
        {"INotificationsSuggestionsPopupView", {"NotificationsSuggestionPopup/Panel/Later"}},
        {"IPlayerCompensationPopupView", {"PlayerCompensationPopup/Panel/Claim", "RewardPanel/Tap"}},
        {"IPurchaseResultPopupView", {"PurchaseResultPopup/Panel/Ok"}},
        {"IMenuPopupView", {"MenuPopup/Drawer/Close"}},
        {"IUpdatePopupView", {"UpdatePopup/Panel/Close"}},
        {"IBoosterStorePopupView", {"BoosterStorePopup/Panel/Close"}},
        {"IStoryUnlockPopupView", {"StoryUnlockPopup/Tap"}},
    };
    for (const Answer& answer : answers) {
        AwaitView(answer.View);
        for (const char* tap : answer.Taps) {
            // Being shown is not enough to be answered: the button must also be pressable, which
            // fails while something lies over it.
            Await(std::string("a way to answer with ") + tap, [tap] { return CanPress(tap); });
            // The announcement takes its tap once its prompt pulses.
            // Each eases in before it takes taps.
            _driver->Wait(0.8);
            if (std::string_view(tap) == "StoryUnlockPopup/Tap")
                Await("the prompt to pulse",
                      [] { return Scenes::Find("StoryUnlockPopup/Hint")->LocalScale().x > 1.01f; });
            _driver->Tap(tap);
        }
        // Waits until the popup has gone before looking for the following one, so a popup that its
        // own button fails to close is named in the failure instead of being covered by the next.
        Await(std::string("the popup to go: ") + answer.View, [&] { return !IsShown(answer.View); });
    }
    _driver->Wait(2);
    // Goes through the views once more after a pause, which catches one that closed in its turn
    // and came back later.
    for (const Answer& answer : answers)
        EXPECT_FALSE(IsShown(answer.View)) << answer.View;
}

TEST_F(TheDebugConsole, ShowAllLeavesEveryPopupAnswerableByItsOwnButtonsOnTheMainScreenAndInALevel) {
    OpenPage("Popups");
    _driver->Tap("Show All");
    AnswerEveryPopupOfShowAll();
    EXPECT_TRUE(CanPress("GoMahjongButton/Play"));

    // The menu's choices lead where they say, as from the status bar.
    OpenPage("Popups");
    // Scrolls by drags until the row is visible, at most six times. If it is still missing, the
    // tap after the loop is where the test goes wrong.
    for (int drag = 0; drag < 6 && !IsVisible("PopupsPage/Scroll/Content/Settings"); ++drag) {
        _driver->Drag({270, 800}, {270, 400});
        _driver->Wait(0.5);
    }
    _driver->Tap("PopupsPage/Scroll/Content/Settings");
    AwaitView("IMenuPopupView");
    _driver->Wait(1);
    _driver->Tap("MenuPopup/Drawer/Column/OpenSettings");
    AwaitView("ISettingsPopupView");
    _driver->Wait(1);
    _driver->Tap("SettingsPopup/Panel/Close");
    // Both the settings and the fade behind them have to go before a level is started, or the fade
    // could still be covering the screen.
    Await("the settings to close", [] { return !IsShown("ISettingsPopupView") && !IsShown("IScreenFadePopup"); });

    Do("level levels/main/012.json");
    AwaitState("MahjongState");
    _driver->Wait(3);
    OpenPage("Popups");
    // The page may still be scrolled down from the drags above, while "Show All" is its first
    // entry, so the offset is set back to the top.
    FindVisible("PopupsPage/Scroll")->GetComponent<ScrollView>()->SetOffset({0, 0});
    _driver->Wait(0.3);
    _driver->Tap("Show All");
    AnswerEveryPopupOfShowAll();
    EXPECT_EQ(Game::DescribeGame().State, "MahjongState");
    // The level must still have its tiles on the board after all the popups, in addition to being
    // the current state.
    EXPECT_FALSE(Do("board").At("tiles").Items().empty());
}

/// What a developer meets in a level when "Show All" runs over the booster store that an empty booster opened, and the
/// reward page's panel comes up between its popups: the compensation waits, closed, for that panel, which lies under
/// it. A calm player answers whatever is up, top first, and every flow ends: the panel under the closed compensation,
/// the rest of "Show All", and the store the level opened, which leaves the level playable.
TEST_F(TheDebugConsole, ShowAllAndARewardPanelOverTheBoosterStoreOfALevelAllEndByTheirOwnButtons) {
    const auto boosters = Resolve<::Mahjong::API::IBoosterProgress>();
    // With none of this booster left, a tap on it in the level opens the store, and that store is
    // the bottom layer of the pile built up here.
    boosters->SetBoosterCount(::Mahjong::API::BoosterType::Glove, 0, "test");
    SetLevelNumber(10);
    TapAndWait("GoMahjongButton/Play");
    AwaitState("MahjongState");
    AwaitOpenCurtain();
    _driver->Wait(5);
    TapAndWait("BoosterPanel/Glove");
    ASSERT_TRUE(IsShown("IBoosterStorePopupView"));

    OpenPage("Popups");
    FindVisible("PopupsPage/Scroll")->GetComponent<ScrollView>()->SetOffset({0, 0});
    _driver->Wait(0.3);
    _driver->Tap("Show All");
    AwaitView("IAccountDeletedPopupView");
    _driver->Wait(0.8);
    _driver->Tap("AccountDeletedPopup/Panel/Ok");
    AwaitView("IAccountSettingsPopupView");
    // The reward page is used while the second popup of "Show All" is still unanswered. From here
    // three flows are open together: the level's store, the sequence of popups and the reward
    // panel.
    OpenPage("Rewards");
    _driver->Tap("RewardsPage/Scroll/Content/Strange Signal");
    AwaitView("IRewardPanelView");

    // The order sets the preference when several can be tapped: the first match is taken. The
    // reward panel comes last, so it gets its tap in a turn where none of the other answers can be
    // reached.
    const char* answers[] = {
        "AccountSettingsPopup/Panel/Confirm",
        "RateUsPopup/Panel/Close",
        "ComingSoonPopup/Panel/Ok",
        "NoConnectionPopup/Panel/Close",
        "HealthStorePopup/Panel/Close",
        "LoginPopup/Panel/Close",
        "LuckyCoupon/Panel/Close",
        "NoMoreEnergy/Panel/Close",
        "NotificationsPermissionPopup/Panel/Continue",
        "NotificationsSuggestionPopup/Panel/Later",
        "PlayerCompensationPopup/Panel/Claim",
        "PurchaseResultPopup/Panel/Ok",
        "MenuPopup/Drawer/Close",
        "UpdatePopup/Panel/Close",
        "BoosterStorePopup/Panel/Close",
        "StoryUnlockPopup/Tap",
        "RewardPanel/Tap",
    };
    std::vector<std::string> taps;
    // Up to 120 turns of 0.8 seconds, about 96 seconds of game time, so a flow that hangs ends the
    // loop and fails the checks below instead of running forever.
    for (int turn = 0; turn < 120; ++turn) {
        _driver->Wait(0.8);
        const auto answer = std::ranges::find_if(answers, [](const char* path) { return Visitor::CanTap(path); });
        if (answer == std::end(answers)) {
            // Finding nothing to tap does not yet mean that all is over: a popup may be easing in
            // or out. The loop ends early when no view with "Popup" in its name remains, and
            // otherwise waits another turn.
            if (std::ranges::none_of(Game::DescribeGame().Views,
                                     [](const std::string& view) { return view.find("Popup") != std::string::npos; }))
                break;
            continue;
        }
        taps.emplace_back(*answer);
        _driver->Tap(*answer);
    }
    // Adds the list of buttons tapped so far to the message of any failure below, which shows how
    // far the flows got.
    SCOPED_TRACE(Format("answered {0}", Join(", ", taps)));
    for (const char* view : {"IBoosterStorePopupView", "IRewardPanelView", "IPlayerCompensationPopupView",
                             "IScreenFadePopup", "IStoryUnlockPopupView"})
        EXPECT_FALSE(IsShown(view)) << view;
    // The reward page's box, opened and claimed; the compensation shows no panel of its own while another is up.
    EXPECT_EQ(std::ranges::count(taps, "RewardPanel/Tap"), 2);
    EXPECT_EQ(std::ranges::count(taps, "BoosterStorePopup/Panel/Close"), 2) << "the level's store and the console's";
    EXPECT_EQ(Game::DescribeGame().State, "MahjongState");
    const Json board = Do("board");
    // One free tile is enough to prove that the level can be played on; a board that merely still
    // exists could be fully blocked.
    EXPECT_TRUE(
        std::ranges::any_of(board.At("tiles").Items(), [](const Json& tile) { return tile.At("free").AsBool(); }));
    TapAndWait("BoosterPanel/Glove");
    EXPECT_TRUE(IsShown("IBoosterStorePopupView")) << "the booster panel takes taps again";
}

TEST_F(TheDebugConsole, TheNotificationPopupsTakeAnAnswerGivenWhileTheyStillSlideIn) {
    struct Case {
        const char* Entry;
        const char* View;
        const char* Answer;
    };
    // Each of the two popups appears twice, once for each of its answers, so that every button is
    // tried on a freshly opened popup.
    const Case cases[] = {
        {"Notifications Permission", "INotificationsPermissionPopupView",
         "NotificationsPermissionPopup/Panel/Continue"},
        {"Notifications Permission", "INotificationsPermissionPopupView", "NotificationsPermissionPopup/Panel/Close"},
        {"Notifications Suggestions", "INotificationsSuggestionsPopupView", "NotificationsSuggestionPopup/Panel/Allow"},
        {"Notifications Suggestions", "INotificationsSuggestionsPopupView", "NotificationsSuggestionPopup/Panel/Later"},
    };
    for (const Case& each : cases) {
        OpenPage("Popups");
        // The drag covers 300 pixels, so the list moves in small steps. The loop stops at the
        // first drag that shows the entry and goes no further than six.
        for (int drag = 0; drag < 6 && !IsVisible(std::string("PopupsPage/Scroll/Content/") + each.Entry); ++drag) {
            _driver->Drag({270, 800}, {270, 500});
            _driver->Wait(0.5);
        }
        _driver->Tap(std::string("PopupsPage/Scroll/Content/") + each.Entry);
        // Unlike the other popup tests there is no settling wait here: the tap goes out as soon as
        // the view is shown and its button visible, which is while the popup still moves.
        Await("the popup's first frames", [&] { return IsShown(each.View) && IsVisible(each.Answer); });
        _driver->Tap(each.Answer);
        Await(std::string("the popup to take ") + each.Answer, [&] { return !IsShown(each.View); }, 5);
    }
}

TEST_F(TheDebugConsole, TheCompetitionStepsSayWhyTheyCannotRunRatherThanDoNothing) {
    const auto config = Resolve<Events::ICompetitionEventConfigService>();
    const auto progress = Resolve<ProgressSystem::ICompetitionEventProgress>();
    // Gives back an empty text when no notice exists, so the same comparison can check both what a
    // notice says and that it has gone.
    const auto notice = [] {
        const Handle<DebugNotice> shown = Scenes::FindFirst<DebugNotice>();
        return shown ? shown->ShownText() : std::string();
    };
    struct Case {
        const char* Step;
        bool Unlocked;
        std::string Said;
    };
    // The level is read from the configuration, so the expected sentence follows when the unlock
    // level changes there.
    const std::string locked = "Competitions open after level " + std::to_string(config->UnlockAfterLevel()) + ".";
    const std::string none = "No competition runs now: choose one above, or move the date into one.";
    // The locked cases have to come first: an unlocked case raises the player's level, and nothing
    // lowers it again for the rows after it.
    const Case cases[] = {{"Competition/LeaderboardStage", false, locked},
                          {"Competition/CloseEvent", false, locked},
                          {"Competition/LeaderboardStage", true, none},
                          {"Competition/CloseEvent", true, none}};
    OpenPage("Events");
    for (const Case& each : cases) {
        if (each.Unlocked) {
            SetLevelNumber(config->UnlockAfterLevel() + 5);
            // Raising the level could let a competition begin, so its progress is cleared before
            // each unlocked step, which must then find none running.
            progress->ClearData();
        }
        _driver->Tap(each.Step);
        _driver->Wait(0.3);
        EXPECT_EQ(notice(), each.Said) << each.Step;
        // A step that explains why it cannot run must also leave the progress untouched, so the
        // event type is checked after every case.
        EXPECT_EQ(progress->GetEventType(), Core::Data::EventId::None) << each.Step;
    }
    // The notice goes by itself.
    _driver->Wait(DebugNotice::ShownSeconds + 1);
    EXPECT_EQ(notice(), "");

    // In a level the choice waits for the main screen, and says so.
    Do("level levels/main/012.json");
    AwaitState("MahjongState");
    _driver->Wait(3);
    // The menu outlives the level's start.
    if (!IsVisible("DebugMenu/Safe/Panel"))
        OpenMenu();
    TapAndWait("EventsTab");
    TapAndWait("Competition/Dropdown/Caption");
    _driver->Tap("Competition/Dropdown/Options/FireFly");
    _driver->Wait(0.3);
    EXPECT_EQ(notice(), "FireFly is chosen: it starts once the level is left.");

    // Points with no competition to count them, and start tickets with no counter to fly to.
    _driver->Wait(DebugNotice::ShownSeconds + 1);
    TapAndWait("GiveoutTab");
    const auto scroll = FindVisible("GiveoutPage/Scroll")->GetComponent<ScrollView>();
    // The competition's row is at the lower end of the page, out of sight when the tab opens.
    scroll->SetOffset(scroll->MaximumOffset());
    _driver->Wait(0.3);
    _driver->Tap("CompetitionEvent/Plus");
    _driver->Wait(0.3);
    EXPECT_EQ(notice(), "No competition runs now: there is nothing to add points to.");
    TapAndWait("PopupsTab");
    const auto popups = FindVisible("PopupsPage/Scroll")->GetComponent<ScrollView>();
    popups->SetOffset(popups->MaximumOffset());
    _driver->Wait(0.3);
    _driver->Tap("Show Start Resources");
    _driver->Wait(0.3);
    EXPECT_EQ(notice(), "The start tickets fly to the status bar's counter, which this screen does not show.");
}

TEST_F(TheDebugConsole, TheStoryUnlockEntryShowsTheAnnouncementAndLeavesItsFlagAlone) {
    const auto tutorial = Resolve<ProgressSystem::ITutorialProgress>();
    // The flag is read before and compared afterwards, so the test holds whichever value the
    // player started with. What counts is that showing the popup from the console leaves it as it
    // was.
    const bool shown = tutorial->GetStoryUnlockShown();
    ASSERT_TRUE(IsVisible("GoStoryButton/Button/Locked/Lock"));
    OpenPage("Popups");
    // It is the last entry, below the fold.
    for (int drag = 0; drag < 6 && !IsVisible("Story Unlock"); ++drag) {
        _driver->Drag({270, 800}, {270, 200});
        _driver->Wait(0.5);
    }
    _driver->Tap("Story Unlock");
    AwaitView("IStoryUnlockPopupView");
    EXPECT_FALSE(IsVisible("DebugMenu/Safe/Panel"));
    // The announcement accepts its tap once its prompt pulses, which shows as a horizontal scale
    // above 1.01. A tap sent sooner would be lost and the wait for the popup to close would fail.
    Await("the prompt to pulse", [] { return Scenes::Find("StoryUnlockPopup/Hint")->LocalScale().x > 1.01f; });
    Do("tap StoryUnlockPopup/Tap");
    Await("the popup to close", [] { return !IsShown("IStoryUnlockPopupView"); });
    EXPECT_EQ(tutorial->GetStoryUnlockShown(), shown) << "Only the rule that announces the story sets its flag.";
    _driver->Wait(1);
    EXPECT_TRUE(IsVisible("GoStoryButton/Button/Locked/Lock")) << "The story button shows the story's real state.";
}

TEST_F(TheDebugConsole, TheSpecialStorysTwoEntriesShowTheirViewsAndPayNothing) {
    const auto tickets = Resolve<ProgressSystem::ITicketsProgress>();
    const int before = tickets->GetTickets();
    // Opens one entry and stays on its view for three seconds before it counts the tickets, so
    // that a payment made at the end of the animation would be noticed and not just one made at
    // the start.
    const auto open = [&](const char* entry, const char* view) {
        OpenPage("Popups");
        // The last entries, below the fold.
        for (int drag = 0; drag < 8 && !IsVisible(entry); ++drag) {
            _driver->Drag({270, 800}, {270, 200});
            _driver->Wait(0.5);
        }
        _driver->Tap(entry);
        AwaitView(view);
        _driver->Wait(3);
        EXPECT_EQ(tickets->GetTickets(), before) << entry;
    };
    open("Show Start Resources", "IStorySpecialStartResourcesView");
    Views()->HideView<Story::Special::IStorySpecialStartResourcesView>();
    // The first view must be gone before the menu is opened again for the second entry, as the two
    // would otherwise overlap on screen.
    Await("the flight to go", [] { return !IsShown("IStorySpecialStartResourcesView"); });
    open("Show Tickets Conversion", "IStorySpecialTicketsConversionView");
    Views()->HideView<Story::Special::IStorySpecialTicketsConversionView>();
    Await("the panel to go", [] { return !IsShown("IStorySpecialTicketsConversionView"); });
}

TEST_F(TheDebugConsole, ALongPressTakesTheAutoPlaySwitchOutOfTheConsoleAndAnotherPutsItBack) {
    OpenPage("Story");
    const Handle<Node> row = FindVisible("StoryPage/Content/AutoPlayer");
    // The parent and the index are recorded while the row is still in its page. Once it has been
    // taken out these can no longer be read from it, and the last checks need them to prove that
    // it went back to its exact place.
    const Handle<Node> content(row->Parent());
    const int index = row->SiblingIndex();
    const auto children = row->Children();
    const auto named = std::ranges::find_if(children, [](const Ref<Node>& child) { return child->Name() == "Label"; });
    ASSERT_NE(named, children.end());
    // A handle to the label is taken because the point to press is looked up again later, after
    // the row has moved to another parent.
    const Handle<Node> label(named->Get());
    // The left of the label: the speed buttons lie over its middle.
    const auto longPressPoint = [&] {
        // Looked up afresh at every call, since the row changes its place between presses. A
        // missing label is reported, and a zero point is returned instead of reading past the end,
        // because ASSERT cannot be used in a lambda that returns a value.
        const auto nodes = VisibleNodes();
        const auto shown = std::ranges::find_if(nodes, [&](const VisibleNode& node) { return node.Target == label; });
        EXPECT_NE(shown, nodes.end());
        return shown == nodes.end() ? Vec2() : Vec2(shown->Bounds.X + 40, shown->Bounds.Y + shown->Bounds.Height / 2);
    };
    const auto longPress = [&] {
        // The point is held for 1.2 seconds, long enough to count as a long press and not as a tap
        // on the switch, and released before the next step.
        const Vec2 point = longPressPoint();
        _driver->Press(point);
        _driver->Wait(1.2);
        _driver->Release();
        _driver->Wait(0.3);
        return point;
    };
    // The switch's own state is compared before and after, as a press on the row could also have
    // toggled it.
    const bool autoPlay = Resolve<IAutoPlayer>()->IsAutoPlayer();
    longPress();
    EXPECT_FALSE(row->IsUnder(*content)) << "it stands in the console's overlay";
    EXPECT_EQ(Resolve<IAutoPlayer>()->IsAutoPlayer(), autoPlay) << "the press toggled nothing";
    // With the console closed, the switch stays on the screen.
    Do("key F1");
    _driver->Wait(1);
    ASSERT_FALSE(IsVisible("DebugMenu/Safe/Panel"));
    ASSERT_TRUE(row->IsActive());
    const Vec3 before = row->Position();
    // Screen coordinates grow downwards, so -200 drags up, while the node's own y grows upwards
    // and must rise. The 40 pixels to the right are there to show that sideways movement is
    // ignored.
    _driver->Drag(longPressPoint(), longPressPoint() + Vec2(40, -200), 0.5);
    _driver->Wait(0.3);
    // Up, less the few pixels before a drag begins; never sideways.
    EXPECT_GT(row->Position().y, before.y + 150);
    EXPECT_FLOAT_EQ(row->Position().x, before.x);

    // The second long press, made at the row's new place, must bring it back under the same parent
    // and to the same index, so that the page keeps its order.
    longPress();
    EXPECT_EQ(row->Parent(), content.Get());
    EXPECT_EQ(row->SiblingIndex(), index);
}

TEST_F(TheDebugConsole, TheRewardPageShowsARewardPanelThatCreditsNothing) {
    OpenPage("Rewards");
    const auto headers = Scenes::FindFirst<SelectRewardTool>()->GetComponentsInChildren<RewardHeader>();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers.front()->RewardNameText->GetText(), "---REWARDS FOR CHAPTERS---");
    const int coins = Resolve<ProgressSystem::ICoinProgress>()->GetCoins();

    // The coins are read before the panel opens and again after it has closed, so a reward
    // credited at either end would show as a difference.
    _driver->Tap("lighthouse_rewards");
    AwaitView("IRewardPanelView");
    Views()->HideView<Components::IRewardPanelView>();
    Await("the panel to close", [] { return !IsShown("IRewardPanelView"); });
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), coins);
}

TEST_F(TheDebugConsole, TheStarBoxButtonLeavesTheBoxOneStarShortAndTheStagePanelNamesTheStage) {
    OpenPage("Starbox");
    TapAndWait("FillBox");
    const auto box = Resolve<ProgressSystem::IStarBoxProgress>()->GetStarsBoxProgress();
    // The number of stars needed depends on the box, so this asks for more than none; the reset
    // below must then bring it to exactly 0.
    EXPECT_GT(box.StarsCount, 0);
    TapAndWait("RestartBox");
    EXPECT_EQ(Resolve<ProgressSystem::IStarBoxProgress>()->GetStarsBoxProgress().StarsCount, 0);

    TapAndWait("StoryTab");
    TapAndWait("StageInfo");
    EXPECT_THAT(TextOf("StageInfo/Safe/Panel/Text"), testing::HasSubstr("stage:</color> signal_arrival"));
    for (const char* line :
         {"\n<color=#88fa9a>state:</color> ", "\n<color=#88fa9a>prev chapter rewards:</color> ",
          "\n<color=#88fa9a>current chapter rewards:</color> coins ", "\n<color=#88fa9a>building rewards:</color> "})
        EXPECT_THAT(TextOf("StageInfo/Safe/Panel/Text"), testing::HasSubstr(line));
    TapAndWait("AutoPlayer/Track");
    EXPECT_TRUE(Resolve<IAutoPlayer>()->IsAutoPlayer());
    // The stage panel is a saved switch; auto play is off after every start.
    _driver->Restart();
    AwaitUnlocked();
    EXPECT_TRUE(IsVisible("StageInfo/Safe/Panel/Text"));
    EXPECT_FALSE(Resolve<IAutoPlayer>()->IsAutoPlayer());

    // The tutorial skip restarts the game at the lighthouse, and no later stage stays active.
    // A cinematic stage further on that was active must not stay so, and the scene states of every stage go first.
    Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>()->SetStageStatus("lighthouse_storm",
                                                                            Core::Data::StageStatus::Active);
    // An empty state is stored so that there is something to delete: HasData must answer no for
    // the same key after the skip.
    Resolve<Vantrel::TellAgain::ITellAgainDefaultProgress>()->Save("story/strange_signal/lighthouse", {});
    OpenPage("Story");
    const auto oldConsole = Scenes::FindFirst<DebugMenuController>(Search::All);
    _driver->Tap("SkipTutorial");
    // The handle to the old console turns empty when that console is destroyed, and a new one must
    // then exist. Checking for a console alone could succeed on the old one before the restart has
    // begun. Search::All is used because the menu may be closed.
    Await("the game to start again",
          [&] { return !oldConsole && Scenes::FindFirst<DebugMenuController>(Search::All); });
    AwaitUnlocked();
    _driver->Wait(1.5);
    // The panel writes the stage in lower case, while the roadmap knows it as "Lighthouse", so the
    // two checks differ in spelling on purpose.
    EXPECT_THAT(TextOf("StageInfo/Safe/Panel/Text"), testing::HasSubstr("stage:</color> lighthouse"));
    const auto roadmap = Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>();
    EXPECT_EQ(roadmap->GetStageStatus("signal_arrival"), Core::Data::StageStatus::Visited);
    EXPECT_EQ(roadmap->GetStageStatus("signal_jetty"), Core::Data::StageStatus::Unvisited);
    EXPECT_EQ(roadmap->GetStageStatus("lighthouse_storm"), Core::Data::StageStatus::Unvisited);
    EXPECT_EQ(roadmap->GetActiveStage()->Id, "Lighthouse");
    const auto quest = Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->GetProgress("Lighthouse");
    ASSERT_TRUE(quest);
    EXPECT_EQ(quest->status, Vantrel::Building::QuestStatus::Started);
    // The size is asserted before the list is indexed. The skip leaves the first repair already
    // shown and the second still to come, which places the player just past the first step.
    ASSERT_EQ(quest->repairs.size(), 4u);
    EXPECT_EQ(quest->repairs[0].id, "Release the mayor");
    EXPECT_TRUE(quest->repairs[0].hasBeenShowBefore);
    EXPECT_FALSE(quest->repairs[1].hasBeenShowBefore);
    const auto scenes = Resolve<Vantrel::TellAgain::ITellAgainDefaultProgress>();
    EXPECT_FALSE(scenes->HasData("story/strange_signal/lighthouse"));
    // Unlike the lighthouse, the arrival stage must have a stored scene state after the skip,
    // because the player is taken to have been through it.
    const auto arrival = scenes->Load("story/strange_signal/signal_arrival");
    ASSERT_TRUE(arrival);
    EXPECT_TRUE(arrival->contains("orrick"));
}

TEST_F(TheDebugConsole, TheMegaBoosterPageSwitchesToVersionBOnlyOnceShownAndItsViewsStopWithThem) {
    using Core::Data::MegaBoosterVersion;
    const auto service = Resolve<MegaBoosters::IMegaBoosterService>();
    // Sets a known starting version. The menu is then opened on another page first, to prove that
    // building the console does not switch the version by itself.
    service->SetupVersion(MegaBoosterVersion::A);
    OpenPage("Build");
    EXPECT_EQ(service->GetVersion(), MegaBoosterVersion::A);

    TapAndWait("MegaBoosterTab");
    EXPECT_EQ(service->GetVersion(), MegaBoosterVersion::B);
    EXPECT_TRUE(IsVisible("Views/Streak"));
    TapAndWait("Version/Caption");
    TapAndWait("Version/Options/A");
    EXPECT_EQ(service->GetVersion(), MegaBoosterVersion::A);
    ASSERT_TRUE(IsVisible("Views/Status"));
    // The text may be a running countdown or "(Disabled)". Both end in a closing bracket, so the
    // check does not depend on whether a booster is active.
    EXPECT_THAT(TextOf("Views/Status"), testing::EndsWith(")"));
    // Their loops end with the views: nothing writes to a destroyed one.
    TapAndWait("Version/Caption");
    TapAndWait("Version/Options/B");
    EXPECT_FALSE(IsVisible("Views/Status"));
    // Long enough for a loop that counts in seconds to have run again after its view was
    // destroyed; such a write would leave an error for the next line to find.
    _driver->Wait(2.5);
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
}

TEST_F(TheDebugConsole, TheStagePickerMakesTheTappedStageActiveWithEveryEarlierStageDoneAndRestarts) {
    // Writes through the loaded progress and makes this quest the current one, so that a stage
    // later than the one picked has something for the pick to clear.
    Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->LoadProgress("signal_cottage")->status =
        Vantrel::Building::QuestStatus::Started;
    Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->SetBuildingQuestId("signal_cottage");
    OpenPage("Story");
    ASSERT_TRUE(IsVisible("Stages/Content/Count"));
    EXPECT_EQ(TextOf("Stages/Content/Count"), "Stages count: 10");
    EXPECT_TRUE(IsVisible("signal_arrival/Selected"));

    // A stage that is not on the roadmap changes nothing, and the picker stays usable.
    const auto picker = Scenes::FindFirst<SelectStoryLevelTool>();
    // No button exists for such a stage, so the action is invoked directly. It must log an error,
    // leave its processing flag down and not restart the game, or the real pick below would be
    // ignored.
    picker->DevelopmentAction->Invoke({.StageId = "nowhere", .StoryType = Core::Data::StoryType::Default});
    EXPECT_THAT(_driver->TakeErrors(), testing::Contains(testing::HasSubstr("\"nowhere\" as it is not present")));
    EXPECT_FALSE(picker->DevelopmentAction->IsProcessing());

    const auto oldConsole = Scenes::FindFirst<DebugMenuController>(Search::All);
    _driver->Tap("signal_jetty");
    // Both conditions are needed: the old handle must have gone empty and a new console must be
    // there. Without the first, the old console would satisfy the wait before the restart.
    Await("the game to start again",
          [&] { return !oldConsole && Scenes::FindFirst<DebugMenuController>(Search::All); });
    AwaitUnlocked();
    const auto roadmap = Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>();
    EXPECT_EQ(roadmap->GetStageStatus("signal_arrival"), Core::Data::StageStatus::Visited);
    EXPECT_EQ(roadmap->GetStageStatus("Lighthouse"), Core::Data::StageStatus::Visited);
    EXPECT_EQ(roadmap->GetActiveStage()->Id, "signal_jetty");
    EXPECT_EQ(roadmap->GetStageStatus("signal_cottage"), Core::Data::StageStatus::Unvisited);
    EXPECT_EQ(Preferences::GetInt(SelectStoryLevelTool::JourneyTutorialKey), 3);
    const auto cottage = Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->GetProgress("signal_cottage");
    // Either no entry or one marked Clear is accepted, since both mean that the quest of the later
    // stage has been started over.
    EXPECT_TRUE(!cottage || cottage->status == Vantrel::Building::QuestStatus::Clear);
    // The new console marks the picked stage.
    OpenPage("Story");
    EXPECT_TRUE(IsVisible("signal_jetty/Selected"));
}

TEST_F(TheDebugConsole, TheLevelListFiltersByMechanicCountsAttemptsAndSetsTheBranchIndex) {
    OpenPage("Mahjong");
    // Cells without data are passed over, and the rows are gathered again at each call because the
    // filter changes what the cells show.
    const auto cells = [] {
        std::vector<Ref<MahjongRowCellData>> rows;
        for (const Handle<MahjongRowCellView>& cell :
             Scenes::FindFirst<MahjongScrollerController>()->GetComponentsInChildren<MahjongRowCellView>())
            if (cell->CurrentData)
                rows.push_back(cell->CurrentData);
        return rows;
    };
    ASSERT_FALSE(cells().empty());
    EXPECT_EQ(cells().front()->LevelText, "1");

    const auto progress = Resolve<::Mahjong::API::IMahjongProgress>();
    // Cells count from zero just as level ids do: Cell1 holds the attempts of id 1, and tapping
    // Cell3 below selects id 3, which the page calls L4.
    const int attempts = progress->GetLevelProgress(1).Attempts;
    TapAndWait("[Row] 0 to 4/Cell1/Root/Plus");
    EXPECT_EQ(progress->GetLevelProgress(1).Attempts, attempts + 1);
    EXPECT_EQ(TextOf("[Row] 0 to 4/Cell1/Root/Attempts"), std::to_string(attempts + 1));
    // After the plus there are attempts + 1 to take away, and the loop presses once more than
    // that. With 0 attempts at the start, the second press of two finds nothing left and the count
    // must stay at 0.
    for (int press = 0; press < attempts + 2; ++press)
        TapAndWait("[Row] 0 to 4/Cell1/Root/Minus");
    EXPECT_EQ(progress->GetLevelProgress(1).Attempts, 0) << "never below none";

    // A tap on a level makes it the current one without starting it.
    TapAndWait("[Row] 0 to 4/Cell3/Root/Level");
    EXPECT_EQ(Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID(), 3);
    EXPECT_EQ(TextOf("MahjongPage/Content/Select/LevelName"), "Level: L4");
    EXPECT_EQ(Game::DescribeGame().State, "GameState");

    EXPECT_EQ(TextOf("Tools/FilterButton/Label"), "Filter: All");
    EXPECT_FALSE(IsVisible("Filter/Options/Ice"));
    TapAndWait("Tools/FilterButton");
    EXPECT_TRUE(IsVisible("Filter/Options/All/Selected"));
    TapAndWait("Filter/Options/Ice");
    EXPECT_EQ(TextOf("Tools/FilterButton/Label"), "Filter: Ice");
    EXPECT_FALSE(IsVisible("Filter/Options/Ice")) << "a choice closes the options";
    // Without at least one row, the loop below would pass even if the filter had hidden
    // everything.
    ASSERT_FALSE(cells().empty());
    for (const Ref<MahjongRowCellData>& row : cells())
        EXPECT_TRUE(Contains(row->LevelMeta.Mechanics, ::Mahjong::API::MechanicsTypes::Ice)) << row->LevelText;

    // An index past the main levels marks them all played and selects the first endless level.
    const auto sequences = Resolve<::Mahjong::API::IMahjongSequenceManager>();
    const int mainCount = sequences->GetProgressObject(::Mahjong::API::SequenceBranch::Main)->LevelsCount();
    // The surplus of 130 is not carried over into the endless levels. The local field reads 1 and
    // the global one the main count plus 1, while the main id equals its count, which marks it as
    // done.
    TypeInto("MahjongPage/Content/Select/Local", std::to_string(mainCount + 130));
    EXPECT_EQ(sequences->GetProgressObject(::Mahjong::API::SequenceBranch::Main)->LevelID(), mainCount);
    EXPECT_EQ(TextOf("MahjongPage/Content/Select/Local/Label"), "1");
    EXPECT_EQ(TextOf("MahjongPage/Content/Select/Global/Label"), std::to_string(mainCount + 1));
    // The count beside the fields has switched as well: it gives the size of the endless sequence
    // now that this is the selected one.
    EXPECT_EQ(TextOf("MahjongPage/Content/Select/Count"),
              std::to_string(sequences->GetProgressObject(::Mahjong::API::SequenceBranch::Infinity)->LevelsCount()));
}

TEST_F(TheDebugConsole, TheEnergyAdsPageChangesTheAmountAndTheCooldownAndTheOffersPageTheTicketSale) {
    OpenPage("EnergyAds");
    const auto config = Resolve<EnergyAds::IEnergyAdsConfigService>();
    TypeInto("Amount/Field", "5");
    EXPECT_EQ(config->Config().EnergyAmountPerReward, 5);
    // The step is 10, as the plus below shows, so taking it from 5 is cut off at 0. The next plus
    // then starts from 0 and gives 10, not 15.
    TapAndWait("Amount/Minus");
    EXPECT_EQ(config->Config().EnergyAmountPerReward, 0) << "never below none";
    EXPECT_EQ(TextOf("Amount/Field/Label"), "0");
    TapAndWait("Amount/Plus");
    EXPECT_EQ(config->Config().EnergyAmountPerReward, 10);
    // Text that is no number leaves the amount at its last value instead of setting it to 0.
    TypeInto("Amount/Field", "x");
    EXPECT_EQ(config->Config().EnergyAmountPerReward, 10);

    // Read before the tap, so the time found below includes the moment the button took. The
    // cooldown's end is the last collection plus its length, and it must lie 5 seconds ahead, give
    // or take one.
    const DateTime before = DateTime::Now();
    TapAndWait("PreFinish5");
    const TimeSpan fromNow = Resolve<ProgressSystem::IEnergyAdsProgress>()->LastCollectedRewardDate() +
                             TimeSpan::FromSeconds(config->Config().EnergyCooldownPerSeconds) - before;
    EXPECT_NEAR(fromNow.TotalSeconds(), 5, 1);

    // Taken by reference, so that the assignment replaces the deals the service itself holds; with
    // a copy the page would go on showing the old list. It happens before the page is opened.
    auto& deals = Resolve<Shop::IShopService>()->TicketSaleData();
    deals = {{.Value = 10, .DealId = "tickets_small", .OfferMaxStock = 2},
             {.Value = 50, .DealId = "tickets_big", .OfferMaxStock = 1}};
    const auto sale = Resolve<ProgressSystem::ITicketSaleOfferProgress>();
    // One of the two in stock is bought beforehand, so filling the sale must add one and end at 2.
    // Adding the whole stock on top would give 3.
    sale->MarkDealAsBought("tickets_small");
    TapAndWait("OffersTab");
    EXPECT_EQ(TextOf("TicketSaleTitle"), "Ticket sale: 2 deals");
    TapAndWait("FullTicketSale");
    EXPECT_EQ(sale->GetDealBoughtCount("tickets_small"), 2);
    EXPECT_EQ(sale->GetDealBoughtCount("tickets_big"), 1);
    TapAndWait("ResetTicketSale");
    EXPECT_EQ(sale->GetDealBoughtCount("tickets_small"), 0);
}

TEST_F(TheDebugConsole, TheFreeCameraZoomsWithinItsLimitsAndGoesWithItsSwitch) {
    OpenPage("Story");
    TapAndWait("FreeCamera");
    ASSERT_TRUE(Scenes::FindFirst<FreeCameraComponent>());
    const Handle<Camera> camera = Camera::Main();
    ASSERT_TRUE(camera);
    // Sends raw wheel events, since the free camera is meant to follow the wheel itself and no
    // element on the page has to be under the pointer.
    const auto wheel = [](float notches) {
        Input::Push({.Type = WindowEvent::Kind::Wheel, .Position = {10, 10}, .Scroll = {0, notches}});
    };
    // Half a unit below the upper limit, so one notch outwards must stop at exactly 250. From 0.7,
    // one notch inwards must likewise stop at 0.2 and not reach zero or below.
    camera->OrthographicSize = 249.5F;
    wheel(1);
    _driver->Wait(0.1);
    EXPECT_FLOAT_EQ(camera->OrthographicSize, 250);
    camera->OrthographicSize = 0.7F;
    wheel(-1);
    _driver->Wait(0.1);
    EXPECT_FLOAT_EQ(camera->OrthographicSize, 0.2F);

    // Two fingers that come 40 pixels closer show more of the world. Nothing else hears them.
    camera->OrthographicSize = 5;
    // The fingers lie over the open menu, so its handlers are switched off for the gesture; they
    // are switched on again after both fingers are up, so that none is left half pressed.
    Input::SetHandlersEnabled(false);
    // The main pointer has no extra finger number; the second finger carries one, and it must be
    // the same in its down, move and up events to be followed as one finger.
    const auto finger = [](WindowEvent::Kind kind, Vec2 at, std::optional<std::int64_t> extra) {
        Input::Push({.Type = kind, .Position = at, .ExtraFinger = extra});
    };
    finger(WindowEvent::Kind::PointerDown, {100, 500}, std::nullopt);
    finger(WindowEvent::Kind::PointerDown, {300, 500}, 7);
    _driver->Wait(0.05);
    finger(WindowEvent::Kind::PointerMove, {120, 500}, std::nullopt);
    finger(WindowEvent::Kind::PointerMove, {280, 500}, 7);
    _driver->Wait(0.05);
    // The fingers start 200 pixels apart and end at 160. The 40 pixels between add 2 to the size
    // of 5, which is 0.05 for each pixel.
    EXPECT_NEAR(camera->OrthographicSize, 7, 1e-3);
    finger(WindowEvent::Kind::PointerUp, {120, 500}, std::nullopt);
    finger(WindowEvent::Kind::PointerUp, {280, 500}, 7);
    _driver->Wait(0.05);
    Input::SetHandlersEnabled(true);

    TapAndWait("FreeCamera");
    EXPECT_FALSE(Scenes::FindFirst<FreeCameraComponent>());
}

TEST_F(TheDebugConsole, WithAutoPlayOnTheRateUsPopupClosesByItselfAfterTwoSeconds) {
    OpenPage("Popups");
    _driver->Tap("Rate Us");
    AwaitView("IRateUsPopupView");
    // Longer than the two seconds after which auto play would close the popup, so that its staying
    // open proves that the switch is what matters.
    _driver->Wait(2.5);
    EXPECT_TRUE(IsShown("IRateUsPopupView")) << "auto play is off";
    Views()->HideView<Popups::IRateUsPopupView>();
    Await("the popup to close", [] { return !IsShown("IRateUsPopupView"); });

    OpenPage("Story");
    TapAndWait("AutoPlayer/Track");
    TapAndWait("PopupsTab");
    _driver->Tap("Rate Us");
    AwaitView("IRateUsPopupView");
    // Checked on both sides of the two seconds: still open after 1.5, and gone after 3.
    _driver->Wait(1.5);
    EXPECT_TRUE(IsShown("IRateUsPopupView"));
    _driver->Wait(1.5);
    EXPECT_FALSE(IsShown("IRateUsPopupView"));
}

TEST_F(TheDebugConsole, TheBackgroundListShowsTheTappedBackground) {
    OpenPage("Backgrounds");
    EXPECT_THAT(TextOf("BackgroundsPage/Scroll/Content/Counts"), testing::StartsWith("Local count: "));
    // The current entry's green layer takes its select colour; the others' their deselect colour, which is clear.
    const auto greenOf = [](std::string_view entry) {
        // Reads the alpha of the entry's marker, since the marker node is there for each entry and
        // its colour tells whether it is the current one: 1 when selected, 0 when not.
        return FindVisible(std::string(entry) + "/Selected")->GetComponent<Image>()->Color.A;
    };
    EXPECT_EQ(greenOf("lighthouse_cove"), 1);
    // The tap must change the service's index and move the marker from the first entry to this
    // one; checking both entries catches a marker left behind on the old one.
    TapAndWait("harbour_village");
    EXPECT_EQ(Resolve<BackgroundSystem::IBackgroundSystemService>()->GetBackgroundIndex(), 1);
    EXPECT_EQ(greenOf("harbour_village"), 1);
    EXPECT_EQ(greenOf("lighthouse_cove"), 0);
}

TEST_F(TheDebugConsole, TheSpecialStoryClearAndTheBubbleResetStartThemOver) {
    const auto specialQuests = Resolve<Vantrel::Building::IStorySpecialQuestProgress>();
    specialQuests->LoadProgress("pearl_boathouse")->status = Vantrel::Building::QuestStatus::Started;
    specialQuests->SetBuildingQuestId("pearl_boathouse");
    // Makes sure that the quest really counts as started before the clear, as otherwise the check
    // after it would pass with nothing having been cleared.
    ASSERT_EQ(specialQuests->GetProgress("pearl_boathouse")->status, Vantrel::Building::QuestStatus::Started);
    OpenPage("Story");
    TapAndWait("ClearSpecialChapter");
    const auto boathouse = specialQuests->GetProgress("pearl_boathouse");
    EXPECT_TRUE(!boathouse || boathouse->status == Vantrel::Building::QuestStatus::Clear);

    const auto bubble = Resolve<::Mahjong::API::IMahjongBubbleAdsProgress>();
    // The used trial is what the reset must undo. After the restart the progress is resolved
    // again, so the check reads the new game's value and not the object fetched here.
    bubble->SetTrialUsed(true, true);
    const auto oldConsole = Scenes::FindFirst<DebugMenuController>(Search::All);
    TapAndWait("BubbleShuffleTab");
    _driver->Tap("ResetBubble");
    Await("the game to start again",
          [&] { return !oldConsole && Scenes::FindFirst<DebugMenuController>(Search::All); });
    AwaitUnlocked();
    EXPECT_FALSE(Resolve<::Mahjong::API::IMahjongBubbleAdsProgress>()->TrialUsed());
}

TEST_F(TheDebugConsole, TheSpeedGroupHoldsTheChosenTimeScaleAndLeavesItAtOneWhenItGoes) {
    OpenPage("Story");
    TapAndWait("Speed/X3");
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 3);
    EXPECT_TRUE(IsVisible("Speed/X3/Selected"));
    // The group writes its scale again while it exists, so a scale of 0.5 set by other code is
    // back at 3 after a few frames.
    FrameTime::SetScale(0.5F);
    _driver->Wait(0.1);
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 3) << "over any other setting";
    // Destroying the node stands for the console going away. The scale must return to 1, or the
    // game would go on running at three times its pace with no switch left to stop it.
    Scenes::FindFirst<AutoPlayerRewindGroup>()->GetNode().Destroy();
    _driver->Wait(0.1);
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 1);
}

/// A production build has no console, unless the publisher's configuration asks for it.
class AProductionBuild : public MainScreenScenario {};

TEST_F(TheDebugConsole, TheUserPageShowsThePriceCascadeAndSwitchesThePayer) {
    OpenPage("User");
    // A desktop run has no push token, and the page says so in words where it would otherwise show
    // an empty line.
    EXPECT_EQ(TextOf("UserPage/Content/Token"), "TOKEN IS NULL");
    EXPECT_EQ(TextOf("UserPage/Content/Payer"), "Not Payer");
    EXPECT_THAT(TextOf("CascadePanel/Cascade"), testing::StartsWith("Cascade: <color=#88FA9A>"));
    TapAndWait("SetPayer");
    EXPECT_EQ(TextOf("UserPage/Content/Payer"), "Payer");
    EXPECT_TRUE(Resolve<ProgressSystem::IShopProgress>()->IsPayer());
    // The same button works in both directions, so a second tap must take the player back to not
    // paying.
    TapAndWait("SetPayer");
    EXPECT_EQ(TextOf("UserPage/Content/Payer"), "Not Payer");
}

/// The competition waits for no level here, so that a choice on the events page can start it at once.
class TheDebugConsoleWithEvents : public TheDebugConsole {
protected:
    void SetUp() override {
        Overlay("shell/build_environment.config.json",
                R"({"$type": "BuildEnvironmentConfig", "buildEnvironment": "Development"})");
        // Lowers the unlock level from 32 to 0 in the remote configuration. This has to come
        // before the boot.
        Patch("remote/ftue_config.json", R"("ShowCompetitionEventAfterLevel": 32)",
              R"("ShowCompetitionEventAfterLevel": 0)");
        // Boots as far as the main state and then deals with greeting popups, before it waits for
        // input to be unlocked; a popup left open could hold that wait up.
        BootToGameState();
        CloseStartedPopups();
        AwaitUnlocked();
    }
    /// A competition that starts greets the player with a popup.
    void CloseStartedPopups() {
        // Looks once a second for four seconds, so that popups which come one after another are
        // closed too. Finding none is no failure, which lets tests call it whether or not a
        // competition starts.
        for (int second = 0; second < 4; ++second) {
            _driver->Wait(1);
            const auto views = Game::DescribeGame().Views;
            if (std::ranges::any_of(views,
                                    [](const std::string& view) { return ContainsText(view, "StartedPopup"); }) &&
                CanPress("Play"))
                _driver->Tap("Play");
        }
    }
};

TEST_F(TheDebugConsoleWithEvents, ChoosingACompetitionStartsItAndTheChoiceOutlivesARestart) {
    OpenPage("Events");
    EXPECT_EQ(TextOf("Competition/Dropdown/Caption/Label"), "None");
    TapAndWait("Competition/Dropdown/Caption");
    EXPECT_TRUE(IsVisible("Competition/Dropdown/Options/None/Selected"));
    // A second tap on the caption closes the options without choosing, so nothing has changed when
    // the solo row is read.
    TapAndWait("Competition/Dropdown/Caption");
    EXPECT_EQ(TextOf("Solo/Stage"), SoloBasicEventTool::StageTitle(0));
    // Stages are counted from zero inside and from one in the title, so stage 0 is shown as
    // "Current Stage: 1".
    EXPECT_EQ(SoloBasicEventTool::StageTitle(0), "Current Stage: 1");

    // A solo choice is only stored; stages that the give-out page adds move the title on.
    const auto solo = Resolve<Events::ISoloBasicEventDebugService>();
    TapAndWait("Solo/Dropdown/Caption");
    TapAndWait("Solo/Dropdown/Options/FlyingLight");
    EXPECT_EQ(solo->GetCurrentEvent(), Core::Data::EventId::FlyingLight);
    solo->AddStage(1);
    _driver->Wait(0.5);
    EXPECT_EQ(TextOf("Solo/Stage"), SoloBasicEventTool::StageTitle(solo->GetCurrentStage()));

    TapAndWait("Competition/Dropdown/Caption");
    TapAndWait("Competition/Dropdown/Options/FireFly");
    // The entry called FireFly runs under the event id FlyingLight, so the progress and the debug
    // service are compared with different names for the same choice.
    Await("the competition to start", [] {
        return Resolve<ProgressSystem::ICompetitionEventProgress>()->GetEventType() == Core::Data::EventId::FlyingLight;
    });
    EXPECT_EQ(Resolve<Events::ICompetitionEventDebugService>()->GetCurrentEvent(),
              Events::CompetitionEventTypesData::FireFly);

    _driver->Restart();
    AwaitState("GameState");
    // The competition chosen before the restart starts again with the game and brings its greeting
    // along, which must be closed before the menu can be reached.
    CloseStartedPopups();
    AwaitUnlocked();
    OpenPage("Events");
    // Both choices must have been saved: the captions show them after the restart, and the marker
    // in the opened list has moved away from "None".
    EXPECT_EQ(TextOf("Competition/Dropdown/Caption/Label"), "FireFly");
    EXPECT_EQ(TextOf("Solo/Dropdown/Caption/Label"), "FlyingLight");
    TapAndWait("Competition/Dropdown/Caption");
    EXPECT_TRUE(IsVisible("Competition/Dropdown/Options/FireFly/Selected"));
    EXPECT_FALSE(IsVisible("Competition/Dropdown/Options/None/Selected"));
}

TEST_F(TheDebugConsole, TheProfilerListsTheCountersThisGameKeepsAndLeavesOutTheOthers) {
    OpenPage("Build");
    // The longer path tells the switch on the build page apart from the overlay it opens, which is
    // also called Profiler.
    TapAndWait("Scroll/Content/Profiler/Track");
    _driver->Wait(0.5);
    const std::string text = TextOf("Profiler/Safe/Panel/Text");
    EXPECT_THAT(text, testing::StartsWith("<color=red>PROFILER RECORDER:</color>\n<color=orange>CPU:</color> "));
    for (const char* line : {"DRAW CALLS:</color> ", "VERTICES IN SCENE:</color> ", "TRIANGLES IN SCENE:</color> ",
                             "TOTAL RESERVED MEMORY:</color> ", "SYSTEM USED MEMORY:</color> ",
                             "<color=red>\nPROFILER:</color>\n", "ALLOCATED RAM:</color> ", "RESERVED RAM:</color> "})
        EXPECT_THAT(text, testing::HasSubstr(line));
    // Recorders for these two counters are not valid in this game, so their lines must be left out
    // instead of appearing with an empty or zero value.
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("SET PASS")));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("GC RESERVED")));
    EXPECT_THAT(text, testing::Not(testing::EndsWith("\n")));
    TapAndWait("Scroll/Content/Profiler/Track");
    EXPECT_FALSE(IsVisible("Profiler/Safe/Panel/Text"));
}

TEST_F(AProductionBuild, HasNoConsoleUnlessTheDebuggerValueAsksForIt) {
    OpenMainScreen();
    // TryResolve is used because the service is expected to be absent. The switch for
    // advertisements differs: it can be resolved in production too, and must then be inactive.
    EXPECT_FALSE(Game::InnermostContainer()->TryResolve<IInGameDebugService>());
    EXPECT_FALSE(Scenes::FindFirst<DebugMenuController>(Search::All));
    EXPECT_FALSE(IsVisible("DebugButton"));
    EXPECT_FALSE(Resolve<IDebugNoAdsService>()->IsActive());
}

TEST_F(AProductionBuild, OpensTheConsoleWhenTheDebuggerValueIsSet) {
    // The build stays a production one, with no environment overlay; this single platform value is
    // enough to bring up both the service and its button.
    Patch("platform/settings.json", R"("Debugger": 0)", R"("Debugger": 1)");
    OpenMainScreen();
    EXPECT_TRUE(Game::InnermostContainer()->TryResolve<IInGameDebugService>());
    EXPECT_TRUE(IsVisible("DebugButton"));
}

}
}

namespace Pelagrin::Game::Features::InGameDebug {
namespace {

TEST(DebugConsoleText, SizesTakeTheNextUnitFromAThousandAndCaptionsDropTheSign) {
    // The unit changes at a thousand but still divides by 1024: 1023900 bytes are 999.90 KB, while
    // 1024000 bytes are exactly 1000 KB and become 0.98 MB. Empty and negative sizes share the
    // text "0.0 KB".
    const std::pair<int64_t, const char*> sizes[] = {{0, "0.0 KB"},     {-5, "0.0 KB"},         {500, "500.00 bytes"},
                                                     {1536, "1.50 KB"}, {1023900, "999.90 KB"}, {1024000, "0.98 MB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(SizeUtilities::SizeSuffix(bytes, 1), text) << bytes;
    EXPECT_EQ(SizeUtilities::SizeSuffix(4096, -1), "0.0 KB");

    const Ref<IntFormatter> formatter = Assets::Load<IntFormatter>("debug/formatter");
    // Formatting looks at the size alone, so -1500 and 1500 both read "1.5K" and a caption that
    // needs a sign must add it itself.
    EXPECT_EQ(formatter->Format(1500), "1.5K");
    EXPECT_EQ(formatter->Format(-1500), "1.5K");
    EXPECT_EQ(formatter->Format(2000000), "2M");
    EXPECT_EQ(formatter->Format(-100), "100");
}

TEST(DebugConsoleText, ARecorderAveragesOverItsRoomForSamplesAndKeepsOnlyTheLatest) {
    // Room for fifteen samples. The average divides by that room and not by the samples present:
    // three times 15,000,000 over 15 gives 3,000,000.
    ProfilerRecorder mainThread("Main Thread", 15);
    ASSERT_TRUE(mainThread.Valid());
    for (int frame = 0; frame < 3; ++frame)
        mainThread.Record(15'000'000);
    // Three frames of 15 ms over room for fifteen: the first frames read low, as the engine's recorders do.
    EXPECT_DOUBLE_EQ(ProfilerStats::GetRecorderFrameAverage(mainThread), 3'000'000);
    for (int frame = 0; frame < 20; ++frame)
        mainThread.Record(frame);
    // Twenty-three values have gone in, so the eight oldest are dropped: the three long frames and
    // 0 to 4. That leaves 5 at the front and 19 as the latest.
    EXPECT_EQ(mainThread.Samples().size(), 15u);
    EXPECT_EQ(mainThread.Samples().front(), 5);
    EXPECT_EQ(mainThread.LastValue(), 19);

    // A recorder measures from its own first sample, not from whenever the profiler was last on.
    ProfilerRecorder fresh("Main Thread", 15);
    // The first call just notes the time and stores nothing; the second stores the interval
    // between the two, which must come out below one second, counted in nanoseconds.
    fresh.Sample();
    EXPECT_TRUE(fresh.Samples().empty());
    fresh.Sample();
    ASSERT_EQ(fresh.Samples().size(), 1u);
    EXPECT_LT(fresh.LastValue(), 1'000'000'000);

    EXPECT_FALSE(ProfilerRecorder("GC Reserved Memory", 1).Valid());
    EXPECT_FALSE(ProfilerRecorder("SetPass Calls Count", 1).Valid());
    ProfilerRecorder memory("System Used Memory", 1);
    memory.Sample();
    EXPECT_GT(memory.LastValue(), 0);
    // A recorder with no room for samples must average to 0, as dividing by its capacity would
    // divide by zero.
    EXPECT_EQ(ProfilerStats::GetRecorderFrameAverage(ProfilerRecorder("Draw Calls Count", 0)), 0);
    EXPECT_EQ(ProfilerStats::GetName("CPU"), "<color=orange>CPU:</color>");
}

TEST(DebugConsoleText, TheUserPageShowsSpendingInWholeDollarsAndNeverAWholeToken) {
    // The fraction is cut off, so 4.5 is shown as 4$. The time is built from 6 days, 23 hours, 5
    // minutes and 9 seconds, and its parts are printed without leading zeros, as 6:23:5:9.
    EXPECT_EQ(UserDebugTool::CohortText(2, 4.5, 120, TimeSpan::FromSeconds(((6 * 24 + 23) * 60 + 5) * 60 + 9)),
              "Cascade: <color=#88FA9A>2</color> Current: <color=#88FA9A>4$</color> Total: <color=#88FA9A>120$</color>"
              "\nTime to Refresh: <color=#88FA9A>6:23:5:9</color>");
    EXPECT_EQ(UserDebugTool::TokenText(""), "TOKEN IS NULL");
    const std::string token = "f3Kx9-AbCdEfGhIjKlMnOpQrStUvWxYz0123456789";
    const std::string shown = UserDebugTool::TokenText(token);
    // A long token is cut to its first four and last four characters with its length, here 42. The
    // check after it makes sure that the eight characters following the first four do not appear.
    EXPECT_EQ(shown, "f3Kx...6789 (42 characters)");
    EXPECT_THAT(shown, testing::Not(testing::HasSubstr(token.substr(4, 8))));
    // For eleven characters, four from either end would give away all but three, so a short token
    // is described by its length alone.
    EXPECT_EQ(UserDebugTool::TokenText("short-token"), "11 characters");
}

TEST(DebugConsoleText, TheMegaBoosterStatusCountsDownInDaysHoursMinutesAndSeconds) {
    // Built from 1 day, 2 hours, 3 minutes and 4 seconds to give four different parts, so that two
    // swapped ones would be noticed. The 3903 seconds below are 1 hour, 5 minutes and 3 seconds,
    // with a 0 kept for the days.
    const TimeSpan left = TimeSpan::FromSeconds(((1 * 24 + 2) * 60 + 3) * 60 + 4);
    EXPECT_EQ(ActivationStatusView::ActivationText(true, left), "1:2:3:4 (Activated)");
    EXPECT_EQ(ActivationStatusView::ActivationText(true, TimeSpan::FromSeconds(3903)), "0:1:5:3 (Activated)");
    // The remaining time is ignored when the booster is off, even if some is passed in.
    EXPECT_EQ(ActivationStatusView::ActivationText(false, left), "(Disabled)");
}

TEST(DebugConsoleText, TheSkipResourceIsFoundByItsNameAndTheLowerCasePanelKeepsItsColours) {
    EXPECT_EQ(SkipTutorialAction::TextResourcePath(SkipTutorialAction::DEBUG_SKIP_TUTORIAL_JSON),
              "debug/skip_tutorial.json");
    EXPECT_TRUE(Assets::Exists(SkipTutorialAction::TextResourcePath(SkipTutorialAction::DEBUG_SKIP_TUTORIAL_JSON)));
    // The stage panel lowers its whole text, tags included: the colour must still parse.
    const auto characters = ParseRichText("<color=#88fa9a>state:</color> idle");
    // Tags must produce no characters of their own, so the count equals that of the plain text.
    // The first character carries the colour and the last, after the closing tag, has none.
    ASSERT_EQ(characters.size(), std::string_view("state: idle").size());
    ASSERT_TRUE(characters.front().Color);
    EXPECT_EQ(*characters.front().Color, Color::FromHex("#88FA9A"));
    EXPECT_FALSE(characters.back().Color);
}

}
}
