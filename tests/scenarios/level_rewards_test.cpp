/*
 * Plays small generated levels in the running game and checks what a win, a loss, an exit or a
 * purchase does to coins, energy and hearts. The fixture lays fixed amounts over the configuration
 * before it launches the game, so the tests can expect exact balances. A typical test sets the
 * hearts or the level number, starts a level with Begin, ends it through Win, Lose or Leave, and
 * then compares balances. Stored balances and the numbers on screen are read separately, because
 * pay can be stored while its icons are still flying to the counters.
 */
#include "core/effects/resource_fly_item.h"
#include "core/services/ftue_config_service.h"
#include "driver/player.h"
#include "game/components/rewards/reward_animation.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "main_screen_scenario.h"
#include "puzzle/api/progress.h"
#include "puzzle_scenario.h"

namespace Pelagrin::Game::Features {
namespace {

using namespace ::Mahjong::API;
using namespace ProgressSystem;
using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;
using testing::ElementsAre;

// The using declaration makes StageOf public here, so Begin can call it without the fixture
// deriving from PuzzleScenario as well.
struct SmallStages : ::Mahjong::PuzzleScenario {
    using PuzzleScenario::StageOf;
};

/// A level pays 100 coins and 5 energy, the player has 3000 coins, and advertisements start after level 10.
class LevelRewards : public MainScreenScenario {
protected:
    // One set of three equal tiles, so clearing it ends the level.
    static constexpr const char* EasyToWin = "AAA";
    // Eight types with three tiles each: FillRow can pick seven different ones, and no three of
    // those are alike.
    static constexpr const char* EasyToLose = "ABCDEFGHAABBCCDDEEFFGGHH";

    // The order matters: the old overlay is cleared before the files are read, and the changed
    // ones are in place before Launch, so the game starts with these amounts. Lessons can only be
    // marked as seen once the game runs, because Resolve needs its services.
    LevelRewards() {
        Assets::SetOverlay({});
        Json config = Assets::ReadJson("remote/ftue_config.json");
        config.Set("ForceExitAfterLevel", 0);
        config.Set("StartCoins", 3000);
        config.Set("CountCoinsStandardLevel", 100);
        config.Set("CountEnergyLevel", 5);
        config.Set("ShowInterstitialAfterLevel", 10);
        Overlay("remote/ftue_config.json", ToJsonText(config));
        Json backgrounds = Assets::ReadJson("remote/background_config.json");
        backgrounds.Set("Levels", Json::Parse("[50, 60, 70, 80]"));
        Overlay("remote/background_config.json", ToJsonText(backgrounds));
        Launch();
        AwaitMainScreen();
        Resolve<Platform::PlatformSettings>()->FakeAdsPopup = false;
        for (const TutorialTypes tutorial : EnumValues<TutorialTypes>())
            Resolve<IMahjongProgress>()->MarkTutorialViewed(tutorial);
    }

    void AwaitMainScreen() {
        AwaitState("GameState");
        AwaitOpenCurtain();
        AwaitUnlocked();
    }
    // Builds a level with a single stage from the letters and starts it from its JSON text. The
    // closing wait gives the opening time to finish before a test taps a tile.
    void Begin(std::string_view letters, GameModeType mode = GameModeType::Classic,
               LevelDifficulty difficulty = LevelDifficulty::easy) {
        const auto level = Make<MahjongLevel>();
        level->GameMode = mode;
        level->LevelDifficulty = difficulty;
        if (mode == GameModeType::MoneyCollecting)
            level->LevelOptions.LevelTimeBySeconds = 60;
        level->Stages = {SmallStages::StageOf(letters)};
        StartLevel(*_driver, "L1", ToJsonText(level));
        _driver->Wait(4);
    }
    // Plays the level to its end and waits long enough for the win screen to be up. A test that
    // needs the moment before that screen has to tap the tiles itself.
    void Win() {
        ASSERT_EQ(PlayLevel(*_driver), PlayResult::won);
        _driver->Wait(8);
    }
    /// Up to the last chance.
    void FillRow() {
        OrderedSet<std::string> taken;
        for (const auto& tile : TilesOnField()) {
            // The count is checked first, so an eighth type is neither added nor tapped. Add is
            // true only for a type not yet taken, which keeps a set of three from forming and
            // clearing the row.
            if (Count(taken) < 7 && taken.Add(tile->Type)) {
                _driver->TapAt(TapPointOf(*tile));
                _driver->Wait(0.3);
            }
        }
        AwaitVisible("ContinuePopup/Buy");
        _driver->Wait(1);
    }
    /// Up to the question whether to retry.
    void Lose() {
        FillRow();
        TapAndWait("ContinuePopup/Close");
        AwaitVisible("RetryPopup/Retry");
        _driver->Wait(1);
    }
    void Leave() {
        for (const char* button : {"Gear", "SettingsColumn/Exit", "Leave"})
            TapAndWait(button);
    }
    // Returns in the first frame with a coin icon in flight, so a test can watch the counters from
    // the start of the payout.
    void GoToPayout() {
        Do("tap WinScreen/Continue");
        Await("the payout", [] { return IconsInFlight("coin") > 0; });
    }

    /// The placements of the interstitials that the step shows.
    static std::vector<std::string> InterstitialsOf(const std::function<void()>& step) {
        // The log is the only source here: the placement is whatever follows the last space of a
        // matching line. GoogleTest allows one capture of stderr at a time, so a step must not
        // call InterstitialsOf itself.
        testing::internal::CaptureStderr();
        RunGuarded(step);
        std::istringstream log(testing::internal::GetCapturedStderr());
        std::vector<std::string> placements;
        for (std::string line; std::getline(log, line);) {
            if (line.find("Interstitial started") != std::string::npos)
                placements.push_back(line.substr(line.rfind(' ') + 1));
        }
        return placements;
    }
    static int IconsInFlight(const std::string& picture) {
        const Sprite sprite = Sprite::Get("ui/icons/" + picture);
        int count = 0;
        // Each comparison adds 0 or 1, so icons with another picture are passed over.
        for (const auto& icon : Scenes::FindAll<Core::Effects::ResourceFlyItem>())
            count += icon->GetComponentInChildren<Image>(Search::All)->Sprite == sprite;
        return count;
    }
    static int CoinBalance() { return Resolve<ICoinProgress>()->GetCoins(); }
    static int EnergyBalance() { return Resolve<IEnergyProgress>()->GetEnergy(); }
    static int HeartCount() { return Hearts()->GetHealthStatus(false).Hearts; }
    // The number the status bar shows, which may lag behind CoinBalance while icons fly.
    static int ShownCoins() { return StatusBar()->CoinView()->GetCounter(); }
    // Grants the resources first and then starts their flight, so the balance does not depend on
    // the flight. The returned task tells when the flight is over.
    static Task<> Fly(std::vector<ResourceCase> rewards, bool fromMahjong = false) {
        Resolve<Components::IRewardService>()->AddResources(rewards, "test");
        return Resolve<Shop::IShopViewFactory>()->MakeShopResourcesFlight().Result()->Setup(rewards, 0, fromMahjong);
    }
};

TEST(RewardAnimation, LargerAmountsFlyAsMoreIcons) {
    using Components::RewardAnimation;
    // The pairs sit on the edges of the steps: 19,999 coins still fly as 7 icons and 20,000 as 12,
    // while a negative amount gives none.
    for (const auto [coins, icons] : {std::pair{-1, 0}, {19'999, 7}, {20'000, 12}, {60'000, 15}, {100'000, 20}})
        EXPECT_EQ(RewardAnimation::GetCoinsFlightCounter(coins), icons) << coins;
    for (const auto [energy, icons] : {std::pair{-1, 0}, {12, 10}, {15, 20}, {24, 20}, {25, 30}})
        EXPECT_EQ(RewardAnimation::GetEnergyFlightCounter(energy), icons) << energy;
}

TEST_F(LevelRewards, AWinCostsNoHeartAndItsPayFliesToTheCounters) {
    Begin(EasyToWin);
    // Starting the level takes one of the five hearts; the win below gives it back.
    EXPECT_EQ(HeartCount(), 4);
    Win();
    EXPECT_EQ(HeartCount(), 5);

    GoToPayout();
    EXPECT_EQ(IconsInFlight("coin"), 7);
    EXPECT_EQ(IconsInFlight("energy"), 10);
    std::set<int> shown;
    // Two seconds, frame by frame, to catch the values the counter passes through.
    for (int frame = 0; frame < 120; ++frame) {
        shown.insert(ShownCoins());
        if (frame == 30)
            EXPECT_EQ(TextOf("CoinsStart/Count") + TextOf("EnergyStart/Count"), "+100+5");
        _driver->Wait(1.0 / 60);
    }
    // Seven icons share 100 coins: each adds 100 / 7 = 14, which leads to 3098, and the last 2
    // bring it to 3100. A frame may miss a step, hence a subset; more than four values show that
    // the counter did not jump.
    EXPECT_THAT(shown, testing::IsSubsetOf({3000, 3014, 3028, 3042, 3056, 3070, 3084, 3098, 3100}));
    EXPECT_GT(shown.size(), 4u);
    EXPECT_EQ(ShownCoins(), 3100);
    EXPECT_EQ(CoinBalance(), 3100);
    EXPECT_EQ(StatusBar()->EnergyView()->GetCounter(), 5);
}

TEST_F(LevelRewards, TheWinScreenShowsThePayAndItsAdvertisementAddsTheBonusOnce) {
    const auto config = Resolve<Core::Services::IFtueConfigService>();
    const int pay = 100 + config->CountCoinsAdditionalAdsWinScreen();
    // The bonus button depends on the level number, so the test starts at the configured one.
    SetLevelNumber(config->ShowAdsWinScreenAfterLevel());
    Begin(EasyToWin);
    Win();
    EXPECT_EQ(TextOf("WinScreen/Coins/Amount"), "100");
    EXPECT_EQ(TextOf("WinScreen/Energy/Amount"), "5");

    Do("tap WinScreen/Bonus");
    _driver->Wait(4);
    EXPECT_FALSE(IsVisible("WinScreen/Bonus"));
    EXPECT_EQ(TextOf("WinScreen/Coins/Amount"), std::to_string(pay));
    // Restarting without tapping Continue shows that pay and bonus are stored without the payout's
    // flight.
    Do("restart");
    AwaitMainScreen();
    EXPECT_EQ(CoinBalance(), 3000 + pay);
}

TEST_F(LevelRewards, ALossOrAnExitCostsAHeartAndPaysNothing) {
    // Level 10 is where the fixture lets advertisements start, so both ways out can show one.
    SetLevelNumber(10);
    Begin(EasyToLose);
    Lose();
    EXPECT_THAT(InterstitialsOf([&] {
                    TapAndWait("RetryPopup/Close");
                    AwaitMainScreen();
                }),
                ElementsAre("ad_interstitial_rematch"));
    EXPECT_EQ(HeartCount(), 4);

    Begin(EasyToLose);
    EXPECT_THAT(InterstitialsOf([&] {
                    Leave();
                    AwaitMainScreen();
                }),
                ElementsAre("ad_interstitial_none"));
    EXPECT_EQ(HeartCount(), 3);
    // Energy starts at 0, so a sum of 3000 means that neither coins nor energy were paid.
    EXPECT_EQ(CoinBalance() + EnergyBalance(), 3000);
    EXPECT_TRUE(Resolve<IMahjongProgress>()->IsStartedMahjongClosed());
}

// The last heart lost, "Try again" offers hearts once: closing the offer leads to the main screen, which does not
// offer them again.
TEST_F(LevelRewards, TryingAgainWithoutHeartsOffersThemOnce) {
    // Exactly one heart is left, and Begin spends it.
    Hearts()->MakeZero();
    Hearts()->AddHealth(1);
    SetLevelNumber(10);
    Begin(EasyToLose);
    ASSERT_EQ(HeartCount(), 0);
    Lose();
    TapAndWait("RetryPopup/Retry");
    AwaitView("IHealthStorePopupView");
    EXPECT_EQ(TextOf("HealthStorePopup/Panel/Ribbon/Title"), "Out of lives");
    int offers = 1;
    bool shown = true;
    // Counts each change from hidden to shown. The offer is already open here, so the count starts
    // at 1 and `shown` at true.
    _eachFrame = [&] {
        const bool now = IsShown("IHealthStorePopupView");
        offers += now && !shown;
        shown = now;
    };
    TapAndWait("HealthStorePopup/Close");
    AwaitMainScreen();
    _driver->Wait(3);
    // The callback holds references to locals of this test, so it is removed before they go.
    _eachFrame = nullptr;
    EXPECT_EQ(offers, 1);
}

TEST_F(LevelRewards, ALostAttemptBeforeTheWinIsNotShownAsPay) {
    Begin(EasyToLose);
    Lose();
    // The lost attempt already carries 100 in its result; added to the win's pay, it would show as
    // "+200".
    ASSERT_EQ(PuzzleResult()->GetEntity("money"), 100);
    Do("tap RetryPopup/Retry");
    _driver->Wait(6);
    Win();
    GoToPayout();
    _driver->Wait(0.4);

    EXPECT_EQ(TextOf("CoinsStart/Count"), "+100");
    EXPECT_EQ(CoinBalance(), 3100);
}

TEST_F(LevelRewards, AMoneyLevelLeavesTheHeartsAloneAndPaysWhatWasCollected) {
    // With one heart missing, a heart wrongly given back at the win would show as 5.
    Hearts()->UseHealth();
    Begin("$$$$$$", GameModeType::MoneyCollecting, LevelDifficulty::normal);
    EXPECT_EQ(HeartCount(), 4);
    Win();

    EXPECT_EQ(HeartCount(), 4);
    const int collected = PuzzleResult()->GetEntity("money_temp");
    EXPECT_GT(collected, 0);
    // This level pays double: twice the collected coins, and 10 energy instead of 5.
    EXPECT_EQ(CoinBalance(), 3000 + collected * 2);
    EXPECT_EQ(EnergyBalance(), 10);
}

TEST_F(LevelRewards, InterstitialsStartWithTheConfiguredLevel) {
    // The first win raises the number to 9, below the configured 10; the second reaches it and
    // brings the advertisement.
    SetLevelNumber(8);
    Begin(EasyToWin);
    EXPECT_THAT(InterstitialsOf([&] { Win(); }), testing::IsEmpty());
    Begin(EasyToWin);
    EXPECT_THAT(InterstitialsOf([&] { Win(); }), ElementsAre("ad_interstitial_level_complete"));
}

TEST_F(LevelRewards, QuittingDuringTheWinScreenOrTheFlightPaysExactlyOnce) {
    Begin(EasyToWin);
    // Stops as soon as the win is counted, before the win screen is done. The field may already be
    // empty by then, so the front tile is only tapped if there is one.
    Await("the level to count as passed", [&] {
        if (const auto tiles = TilesOnField(); !tiles.empty())
            _driver->TapAt(TapPointOf(*tiles.front()));
        return Resolve<ILevelNumberProvider>()->GetMahjongLevel() == 1;
    });
    Do("restart");
    AwaitMainScreen();
    EXPECT_THAT((std::array{CoinBalance(), EnergyBalance(), HeartCount()}), ElementsAre(3100, 5, 5));

    // The first win raised the level number, so it is set back for the second round.
    SetLevelNumber(0);
    Begin(EasyToWin);
    Win();
    GoToPayout();
    Do("restart");
    AwaitMainScreen();
    _driver->Wait(3);
    EXPECT_THAT((std::array{CoinBalance(), ShownCoins(), EnergyBalance()}), ElementsAre(3200, 3200, 10));
}

TEST_F(LevelRewards, PlayingOnDuringTheFlightLeavesTheCountersOnTheBalances) {
    Begin(EasyToWin);
    Win();
    GoToPayout();
    _driver->Wait(0.5);
    Do("tap GoMahjongButton/Play");
    AwaitState("MahjongState");
    _driver->Wait(2);

    EXPECT_EQ(ShownCoins(), 3100);
    EXPECT_EQ(StatusBar()->EnergyView()->GetCounter(), 5);
    EXPECT_FALSE(Scenes::FindFirst<Components::RewardAnimation>());
}

TEST_F(LevelRewards, TheLastChanceShowsTheBalanceAndTakesItsPrice) {
    Begin(EasyToLose);
    FillRow();
    EXPECT_EQ(TextOf("CoinWidget/Label"), "3000");
    // The last argument sends the flight to the popup's coin widget, whose label rises by the 700
    // coins.
    const Task<> flight = Fly({{ResourceType::Coins, 700}, {ResourceType::Gloves, 1}, {ResourceType::Energy, 1}}, true);
    Await("the flight", [&] { return flight.IsDone(); });
    EXPECT_EQ(TextOf("CoinWidget/Label"), "3700");

    TapAndWait("ContinuePopup/Buy");
    EXPECT_EQ(CoinBalance(), 3700 - Resolve<Core::Services::IFtueConfigService>()->MahjongFirstLossCost());
    EXPECT_EQ(ShownCoins(), CoinBalance());
    // The price is seen leaving the balance before it goes.
    EXPECT_EQ(TextOf("CoinWidget/Label"), std::to_string(CoinBalance()));
    _driver->Wait(0.5);
    EXPECT_FALSE(IsShown("ISimpleCoinWidgetView"));

    const Ref<IMahjongBuyRequest> till = PuzzleSession()->Resolve<ResponseProvider>()->Get<IMahjongBuyRequest>();
    // One coin more than the balance is refused, while the exact balance is accepted and leaves 0.
    EXPECT_FALSE(till->TryBuy(CoinBalance() + 1, "test").Result());
    EXPECT_TRUE(till->TryBuy(CoinBalance(), "test").Result());
    EXPECT_EQ(CoinBalance(), 0);
}

TEST_F(LevelRewards, RetryingWithoutAHeartGoesThroughTheHealthStore) {
    // Four of five hearts go here and Begin takes the last, so the retry finds none.
    for (int i = 0; i < 4; ++i)
        Hearts()->UseHealth();
    Begin(EasyToLose);
    Lose();
    TapAndWait("RetryPopup/Retry");
    AwaitView("IHealthStorePopupView");
    _driver->Wait(1);
    TapAndWait("HealthStorePopup/Buy");

    Await("the next attempt", [] { return PuzzleResult() && PuzzleResult()->ResultType == SessionResultType::None; });
    _driver->Wait(2);
    // The store fills the hearts up to 5 and the new attempt takes one.
    EXPECT_EQ(HeartCount(), 4);
}

TEST_F(LevelRewards, GrantedResourcesFlyAndAFlightWithoutATargetIsSkipped) {
    const Task<> granted = Fly(
        {{ResourceType::Coins, 1000}, {ResourceType::Bombs, 1}, {ResourceType::Tickets, 3}, {ResourceType::Energy, 9}});
    _driver->Wait(0.2);
    // Tickets have no counter to fly to here, so they get no icon and do not hold up the others.
    EXPECT_THAT((std::array{IconsInFlight("coin"), IconsInFlight("bomb"), IconsInFlight("ticket")}),
                ElementsAre(7, 1, 0));
    _driver->Wait(2);
    EXPECT_EQ(granted.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(ShownCoins(), 4000);
    EXPECT_EQ(StatusBar()->EnergyView()->GetCounter(), 9);

    const auto flyHeart = [] { return Resolve<Shop::IShopViewFactory>()->MakeHealthFlight().Result()->Setup(); };
    const Task<> heart = flyHeart();
    _driver->Wait(1.1);
    EXPECT_FALSE(heart.IsDone());
    _driver->Wait(0.2);
    EXPECT_TRUE(heart.IsDone());

    // Without the status bar the flights have no target; they must still succeed and leave no
    // heart object behind.
    Resolve<ViewModel>()->RemoveView<Screens::Components::IStatusBarWidgetView>();
    const Task<> aimless = WhenAll(flyHeart(), Fly({{ResourceType::Tickets, 3}, {ResourceType::FreeLives, 5}}));
    _driver->Wait(0.5);
    EXPECT_EQ(aimless.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(Scenes::FindFirst<Shop::IHeartFlight>());
}

}
}
