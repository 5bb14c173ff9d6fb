#include "driver/puzzle_access.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "platform/desktop/desktop_store.h"
#include "puzzle/api/progress.h"
#include "runtime/preferences.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::Shop {
namespace {

class ShopOffers : public MainScreenScenario {
protected:
    /// The main screen, over a start-up configuration with these passages changed.
    void OpenMainScreenWith(std::vector<std::pair<std::string, std::string>> changes) {
        changes.emplace_back(R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        Assets::SetOverlay({});
        std::string text = Assets::ReadText("remote/ftue_config.json");
        for (const auto& [from, to] : changes)
            text.replace(text.find(from), from.size(), to);
        Overlay("remote/ftue_config.json", text);
        Launch();
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
        AwaitUnlocked();
    }
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
    static void BuyInTheStore() { Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy; }
    /// Starts again at that level, so that the main screen runs its steps after a level.
    void RestartAtLevel(int number) {
        SetLevelNumber(number);
        _driver->Wait(0.5);
        _driver->Restart();
        AwaitState("GameState");
        _driver->Wait(2);
    }
    void StartLevelNumber(int number) {
        for (::Mahjong::API::TutorialTypes tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
        SetLevelNumber(number);
        _driver->Tap("GoMahjongButton/Play");
        Await("the level", [] { return PuzzleResult() && !TilesOnField().empty(); });
        _driver->Wait(3);
    }
    /// Takes tiles that make no three until the row is full.
    void FillTheRow() {
        std::map<std::string, int> taken;
        while (!IsVisible("ContinuePopup/Panel")) {
            const Json board = Do("board");
            const auto& tiles = board.At("tiles").Items();
            const auto tile = std::ranges::find_if(tiles, [&](const Json& candidate) {
                return candidate.At("free").AsBool() && taken[candidate.At("type").AsString()] < 2;
            });
            ASSERT_NE(tile, tiles.end());
            ++taken[tile->At("type").AsString()];
            _driver->TapAt({tile->At("x").AsFloat(), tile->At("y").AsFloat()});
            _driver->Wait(1.5);
        }
    }
    void ConfirmPurchase() {
        AwaitView("IPurchaseResultPopupView");
        _driver->Wait(0.6);
        EXPECT_EQ(TextOf("PurchaseResultPopup/Title"), "Thank you!");
        TapAndWait("PurchaseResultPopup/Ok");
    }
};

TEST_F(ShopOffers, TheDailyRewardIsClaimedInTheShopAndTheNextOneCountsDown) {
    OpenMainScreen();
    SetLevelNumber(20);
    _driver->Wait(0.5);
    TapAndWait("Bar/Coins");
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    ASSERT_TRUE(IsVisible("DailyReward/Free"));
    EXPECT_EQ(TextOf("DailyReward/Band/Counter"), "Daily 1/3");
    EXPECT_FALSE(IsVisible("ShopScreen/coins_6000.1")) << "the daily reward takes its place";
    const int before = Coins();
    TapAndWait("DailyReward/Free");
    EXPECT_EQ(Coins(), before + 50);
    EXPECT_EQ(TextOf("DailyReward/Band/Counter"), "Daily 2/3");
    EXPECT_TRUE(IsVisible("DailyReward/Timer"));
    EXPECT_FALSE(IsVisible("DailyReward/Ad"));
    _driver->Wait(2);
    EXPECT_EQ(TextOf("Wallet/Label"), std::to_string(before + 50)) << "the coins fly to the shop's own counter";

    // A second tap pays nothing: the item shows the reward that waits.
    TapAndWait("ShopScreen/Close");
    Do("clock 1830");
    TapAndWait("Bar/Coins");
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    EXPECT_TRUE(IsVisible("DailyReward/Ad")) << "its cooldown has passed";
    _driver->Tap("ShowMore/Button");
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("ShopScreen/DailyReward/Ad") && IsVisible("CoinPacks/DailyReward"));
    for (int drag = 0; drag < 4; ++drag) {
        _driver->Drag({540, 1500}, {540, 300});
        _driver->Wait(0.6);
    }
    EXPECT_EQ(TextOf("DailyRewards/Band/Title"), "Daily gifts");
    EXPECT_EQ(TextOf("DailyRewards/Items/First/Band/Counter"), "1/3");
    EXPECT_TRUE(IsVisible("DailyRewards/Items/First/Claimed"));
    EXPECT_TRUE(IsVisible("DailyRewards/Items/Third/Locked"));
    _driver->TakeErrors();

    // The next local day starts again at 1/3.
    TapAndWait("ShopScreen/Close");
    Do("clock 86400");
    _driver->Wait(1.5);
    TapAndWait("Bar/Coins");
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    EXPECT_EQ(TextOf("DailyReward/Band/Counter"), "Daily 1/3");
    EXPECT_TRUE(IsVisible("DailyReward/Free"));
}

TEST_F(ShopOffers, TheStarterPackComesAfterALossAndIsGoneOnceBought) {
    OpenMainScreen();
    Resolve<IShopConfig>()->SaveLastSessionResult(2, 0, 1);
    RestartAtLevel(20);
    AwaitVisible("StarterPack/Buy");
    _driver->Wait(0.6);
    _driver->Shot(testing::TempDir() + "starter_pack.png");
    EXPECT_EQ(TextOf("StarterPack/Stock/Label"), "Left 1/1");
    EXPECT_EQ(TextOf("StarterPack/Buy/Label"), "$2.99");
    EXPECT_THAT(TextOf("StarterPack/Timer/Label"), testing::HasSubstr("03d"));
    TapAndWait("StarterPack/Close");
    _driver->Wait(1);
    ASSERT_TRUE(IsVisible("StarterPackButton"));

    const int before = Coins();
    BuyInTheStore();
    TapAndWait("StarterPackButton");
    AwaitVisible("StarterPack/Buy");
    _driver->Wait(0.6);
    _driver->Tap("StarterPack/Buy");
    ConfirmPurchase();
    _driver->Wait(3);
    EXPECT_EQ(Coins(), before + 3000);
    EXPECT_FALSE(IsShown("IGoStarterPackButtonView"));

    _driver->Restart();
    AwaitState("GameState");
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IGoStarterPackButtonView"));
    EXPECT_FALSE(IsVisible("StarterPack/Buy"));
    _driver->TakeErrors();
}

TEST_F(ShopOffers, TheLuckyCouponOpensTheShopWithMoreCoinsUntilAPurchaseUsesIt) {
    OpenMainScreenWith({{R"("StartStarterPackAfterLevelLoose": 17)", R"("StartStarterPackAfterLevelLoose": 170)"},
                        {R"("EndStarterPackAfterLevelLoose": 60)", R"("EndStarterPackAfterLevelLoose": 600)"},
                        {R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])"}});
    RestartAtLevel(40);
    AwaitVisible("LuckyCoupon/Claim");
    _driver->Wait(0.6);
    EXPECT_THAT(TextOf("LuckyCoupon/Timer/Label"), testing::HasSubstr("01h"));
    TapAndWait("LuckyCoupon/Claim");
    AwaitVisible("ShopScreen");
    _driver->Wait(1);
    EXPECT_TRUE(IsVisible("ShopScreen/Discount/Timer"));
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    EXPECT_EQ(TextOf("coins_1000.1/Amount"), "1500");
    EXPECT_EQ(TextOf("coins_1000.1/OldAmount"), "1000");

    const int before = Coins();
    BuyInTheStore();
    _driver->Tap("coins_1000.1/Buy");
    ConfirmPurchase();
    _driver->Wait(3);
    EXPECT_EQ(Coins(), before + 1500);
    EXPECT_FALSE(IsVisible("LuckyCouponButton")) << "the purchase used the coupon";

    TapAndWait("Bar/Coins");
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("ShopScreen/Discount"));
    EXPECT_EQ(TextOf("coins_1000.1/Amount"), "1000");
    EXPECT_FALSE(IsVisible("coins_1000.1/OldAmount"));
    _driver->TakeErrors();
}

TEST_F(ShopOffers, TheContinuePopupOffersAPackBesideItAndATapBuysItOnce) {
    OpenMainScreen();
    StartLevelNumber(25);
    FillTheRow();
    AwaitVisible("ComebackOffer/Panel/Buy");
    _driver->Wait(1);
    _driver->Shot(testing::TempDir() + "comeback_offer.png");
    const auto counts = Do("tree Reward/Count").At("nodes").Items();
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].At("text").AsString(), "4000") << "the coins come first";
    EXPECT_EQ(counts[2].At("text").AsString(), "x2");
    EXPECT_EQ(TextOf("ComebackOffer/Panel/Buy/Label"), "$2.99");
    EXPECT_TRUE(IsShown("ISimpleCoinWidgetView"));

    const int before = Coins();
    BuyInTheStore();
    Resolve<Platform::PlatformSettings>()->Store.LateFrames = 20;
    const Json button = Do("tree ComebackOffer/Panel/Buy").At("nodes").Items().front().At("rect");
    const Vec2 center{button.Items()[0].AsFloat() + button.Items()[2].AsFloat() / 2,
                      button.Items()[1].AsFloat() + button.Items()[3].AsFloat() / 2};
    _driver->TapAt(center);
    _driver->RunFrames(2);
    _driver->TapAt(center);
    ConfirmPurchase();
    _driver->Wait(3);
    EXPECT_EQ(Coins(), before + 4000) << "one purchase, however many taps";
    EXPECT_EQ(Resolve<ProgressSystem::IComebackOfferProgress>()->OffersPurchasedToday(), 1);
    AwaitVisible("ContinuePopup/Panel");
    _driver->TakeErrors();
}

TEST_F(ShopOffers, TheShopOpensByItselfOnceAtEachConfiguredLevel) {
    OpenMainScreenWith({{R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [5, 10])"}});
    RestartAtLevel(6);
    AwaitVisible("ShopScreen");
    TapAndWait("ShopScreen/Close");
    EXPECT_FALSE(IsVisible("ShopScreen"));
    RestartAtLevel(8);
    _driver->Wait(2);
    EXPECT_FALSE(IsVisible("ShopScreen")) << "level index 7 is past 5 and short of 10";
    RestartAtLevel(12);
    AwaitVisible("ShopScreen");
    TapAndWait("ShopScreen/Close");
    _driver->TakeErrors();
}

}
}
