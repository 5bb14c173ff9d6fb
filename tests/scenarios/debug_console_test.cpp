#include "core/services/ads_service.h"
#include "game/components/rewards/reward_panel.h"
#include "game/features/in_game_debug/debug_activation.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/in_game_debug/debug_stats.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/in_game_debug/pages/popups_page.h"
#include "game/features/in_game_debug/pages/rewards_page.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/popups/account_deleted/account_deleted_popup.h"
#include "puzzle/api/level_services.h"
#include "runtime/preferences.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::InGameDebug {
namespace {

constexpr const char* FpsSaveKey = "debug_Pelagrin.Game.Features.InGameDebug.FpsAction_save_key";

/// A developer build on the main screen, with the console's menu a tap away.
class TheDebugConsole : public MainScreenScenario {
protected:
    void SetUp() override {
        Overlay("shell/build_environment.config.json",
                R"({"$type": "BuildEnvironmentConfig", "buildEnvironment": "Development"})");
        OpenMainScreen();
    }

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
        _driver->PressKey("Return");
        _driver->Wait(0.3);
    }
    static int FpsCounters() { return static_cast<int>(FindAllVisible("FpsCounter/Safe/Box/Label").size()); }
};

TEST_F(TheDebugConsole, OpensAMenuOfTabsInRowsOfThreeAndClosesAgain) {
    OpenMenu();
    const auto menu = Scenes::FindFirst<DebugMenuController>();
    ASSERT_TRUE(menu);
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

TEST_F(TheDebugConsole, TheFrameCounterStaysOnAfterARestartAndAReopenMakesNoSecondOne) {
    OpenPage("Build");
    TapAndWait("Fps");
    EXPECT_EQ(Preferences::GetString(FpsSaveKey), "true");
    ASSERT_EQ(FpsCounters(), 1);
    EXPECT_THAT(TextOf("FpsCounter/Safe/Box/Label"), testing::MatchesRegex("FPS: [0-9]+"));

    _driver->Restart();
    AwaitUnlocked();
    ASSERT_EQ(FpsCounters(), 1);
    EXPECT_THAT(TextOf("FpsCounter/Safe/Box/Label"), testing::MatchesRegex("FPS: [1-9][0-9]*"));

    // A reopen replaces the console, and the old one takes its counter along.
    OpenPage("Build");
    _driver->Tap("Reopen");
    AwaitState("GameState");
    AwaitUnlocked();
    EXPECT_EQ(FpsCounters(), 1);

    OpenPage("Build");
    TapAndWait("Fps");
    EXPECT_EQ(FpsCounters(), 0);
    EXPECT_EQ(Preferences::GetString(FpsSaveKey), "false");
}

TEST_F(TheDebugConsole, WithAdvertisementsDisabledARewardedAdvertisementPaysAtOnce) {
    OpenPage("Build");
    TapAndWait("DisableAds");
    const Task<bool> rewarded = Resolve<Core::Services::IAdsService>()->ShowRewarded("debug");
    ASSERT_TRUE(rewarded.IsDone());
    EXPECT_TRUE(rewarded.Result());
}

TEST_F(TheDebugConsole, TypingIntoTheCoinsRowSetsTheCoinsAndTheStatusBar) {
    OpenPage("Giveout");
    TypeInto("Coins/Field", "5000");
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), 5000);
    EXPECT_EQ(TextOf("Coins/Field/Label"), "5000");
    EXPECT_EQ(TextOf("Counters/Coins/Label"), "5000");

    // Letters change nothing; a negative number empties the purse; the minus step never goes below zero.
    TypeInto("Coins/Field", "abc");
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), 5000);
    TypeInto("Coins/Field", "50");
    TapAndWait("Coins/Minus");
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), 50);
    TypeInto("Coins/Field", "-7");
    EXPECT_EQ(Resolve<ProgressSystem::ICoinProgress>()->GetCoins(), 0);
    EXPECT_EQ(TextOf("Coins/Field/Label"), "0");
}

TEST_F(TheDebugConsole, TheHeartsRowAddsUnlimitedMinutesAndEmptiesTheHearts) {
    OpenPage("Giveout");
    const TimeSpan before = Hearts()->GetHealthStatus(false).FreeTimeLeft;
    TapAndWait("Lives/AddTimer");
    const TimeSpan added = Hearts()->GetHealthStatus(false).FreeTimeLeft - before;
    EXPECT_NEAR(added.TotalMinutes(), 15, 0.1);
    EXPECT_FALSE(Hearts()->GetHealthStatus(false).OutOfFreePeriod);

    TapAndWait("Lives/RemoveTimer");
    TapAndWait("Lives/Zero");
    EXPECT_EQ(Hearts()->GetHealthStatus(false).Hearts, 0);
}

TEST_F(TheDebugConsole, GoStartsTheLevelTypedIntoTheGlobalField) {
    OpenPage("Mahjong");
    EXPECT_FALSE(IsVisible("MahjongPage/Content/Tools/AutoWin"));
    TypeInto("MahjongPage/Content/Select/Global", "12");
    EXPECT_EQ(TextOf("MahjongPage/Content/Select/LevelName"), "Main level 12");
    TapAndWait("MahjongPage/Content/Select/Go");
    AwaitState("MahjongState");
    EXPECT_EQ(Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID(), 11);

    // During the level the page offers to win it.
    _driver->Wait(3);
    TapAndWait("DebugButton");
    TapAndWait("MahjongTab");
    ASSERT_TRUE(IsVisible("MahjongPage/Content/Tools/AutoWin"));
    _driver->Tap("MahjongPage/Content/Tools/AutoWin");
    Await("the level to be won",
          [] { return Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID() == 12; });

    // The reset starts the puzzle progress over.
    _driver->Wait(1);
    if (!IsVisible("DebugMenu/Safe/Panel"))
        TapAndWait("DebugButton");
    TapAndWait("MahjongTab");
    _driver->Tap("ResetProgress");
    EXPECT_EQ(Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID(), 0);
}

TEST_F(TheDebugConsole, ThePopupPageListsThePopupsAndShowAllOpensThemOneAfterAnother) {
    OpenPage("Popups");
    const auto buttons = Scenes::FindFirst<SelectPopupTool>()->GetComponentsInChildren<PopupButton>();
    ASSERT_EQ(buttons.size(), SelectPopupTool::Entries().size());
    EXPECT_EQ(buttons.front()->PopupId, "Show All");
    EXPECT_EQ(buttons.back()->PopupNameText->GetText(), "Booster");

    _driver->Tap("Show All");
    AwaitView("IAccountDeletedPopupView");
    EXPECT_FALSE(IsVisible("DebugMenu/Safe/Panel"));
    Views()->HideView<Popups::IAccountDeletedPopupView>();
    AwaitView("IAccountSettingsPopupView");
    EXPECT_FALSE(IsShown("IAccountDeletedPopupView"));
}

TEST_F(TheDebugConsole, TheRewardPageShowsARewardPanelThatCreditsNothing) {
    OpenPage("Rewards");
    const auto headers = Scenes::FindFirst<SelectRewardTool>()->GetComponentsInChildren<RewardHeader>();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers.front()->RewardNameText->GetText(), "---REWARDS FOR CHAPTERS---");
    const int coins = Resolve<ProgressSystem::ICoinProgress>()->GetCoins();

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
    EXPECT_GT(box.StarsCount, 0);
    TapAndWait("RestartBox");
    EXPECT_EQ(Resolve<ProgressSystem::IStarBoxProgress>()->GetStarsBoxProgress().StarsCount, 0);

    TapAndWait("StoryTab");
    TapAndWait("StageInfo");
    EXPECT_THAT(TextOf("StageInfo/Safe/Panel/Text"), testing::HasSubstr("stage:</color> signal_arrival"));
    TapAndWait("AutoPlayer");
    EXPECT_TRUE(Resolve<IAutoPlayer>()->IaAutoPlayer());
    // The stage panel is a saved switch; auto play is off after every start.
    _driver->Restart();
    AwaitUnlocked();
    EXPECT_TRUE(IsVisible("StageInfo/Safe/Panel/Text"));
    EXPECT_FALSE(Resolve<IAutoPlayer>()->IaAutoPlayer());

    // The tutorial skip restarts the game at the lighthouse, and no later stage stays active.
    // A cinematic stage further on that was active must not stay so.
    Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>()->SetStageStatus("lighthouse_storm",
                                                                            Core::Data::StageStatus::Active);
    OpenPage("Story");
    const auto oldConsole = Scenes::FindFirst<DebugMenuController>(Search::All);
    _driver->Tap("SkipTutorial");
    Await("the game to start again",
          [&] { return !oldConsole && Scenes::FindFirst<DebugMenuController>(Search::All); });
    AwaitUnlocked();
    _driver->Wait(1.5);
    EXPECT_THAT(TextOf("StageInfo/Safe/Panel/Text"), testing::HasSubstr("stage:</color> lighthouse"));
    const auto roadmap = Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>();
    EXPECT_EQ(roadmap->GetStageStatus("signal_arrival"), Core::Data::StageStatus::Visited);
    EXPECT_EQ(roadmap->GetStageStatus("signal_jetty"), Core::Data::StageStatus::Unvisited);
    EXPECT_EQ(roadmap->GetStageStatus("lighthouse_storm"), Core::Data::StageStatus::Unvisited);
    EXPECT_EQ(roadmap->GetActiveStage()->Id, "Lighthouse");
}

TEST_F(TheDebugConsole, TheMegaBoosterPageSwitchesToVersionBOnlyOnceShownAndItsViewsStopWithThem) {
    using Core::Data::MegaBoosterVersion;
    const auto service = Resolve<MegaBoosters::IMegaBoosterService>();
    service->SetupVersion(MegaBoosterVersion::A);
    OpenPage("Build");
    EXPECT_EQ(service->GetVersion(), MegaBoosterVersion::A);

    TapAndWait("MegaBoosterTab");
    EXPECT_EQ(service->GetVersion(), MegaBoosterVersion::B);
    EXPECT_TRUE(IsVisible("Views/Streak"));
    TapAndWait("Version/A");
    EXPECT_EQ(service->GetVersion(), MegaBoosterVersion::A);
    ASSERT_TRUE(IsVisible("Views/Status"));
    EXPECT_THAT(TextOf("Views/Status"), testing::EndsWith(")"));
    // Their loops end with the views: nothing writes to a destroyed one.
    TapAndWait("Version/B");
    EXPECT_FALSE(IsVisible("Views/Status"));
    _driver->Wait(2.5);
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
}

/// A production build has no console, unless the publisher's configuration asks for it.
class AProductionBuild : public MainScreenScenario {};

TEST_F(AProductionBuild, HasNoConsoleUnlessTheDebuggerValueAsksForIt) {
    OpenMainScreen();
    EXPECT_FALSE(Game::InnermostContainer()->TryResolve<IInGameDebugService>());
    EXPECT_FALSE(Scenes::FindFirst<DebugMenuController>(Search::All));
    EXPECT_FALSE(IsVisible("DebugButton"));
    EXPECT_FALSE(Resolve<IDebugNoAdsService>()->IsActive());
}

TEST_F(AProductionBuild, OpensTheConsoleWhenTheDebuggerValueIsSet) {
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
    const std::pair<int64_t, const char*> sizes[] = {{0, "0.0 KB"},     {-5, "0.0 KB"},         {500, "500.00 bytes"},
                                                     {1536, "1.50 KB"}, {1023900, "999.90 KB"}, {1024000, "0.98 MB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(SizeUtilities::SizeSuffix(bytes, 1), text) << bytes;
    EXPECT_EQ(SizeUtilities::SizeSuffix(4096, -1), "0.0 KB");

    const Ref<IntFormatter> formatter = Assets::Load<IntFormatter>("debug/formatter");
    EXPECT_EQ(formatter->Format(1500), "1.5K");
    EXPECT_EQ(formatter->Format(-1500), "1.5K");
    EXPECT_EQ(formatter->Format(2000000), "2M");
    EXPECT_EQ(formatter->Format(-100), "100");
}

}
}
