/*
 * Plays purchases through the running game, tapping real buttons and reading the texts, balance
 * and queues that result. A purchase goes from the store, which answers through its dialog or
 * straight from the settings, into the shop service's list of product ids, is granted on the main
 * screen and is announced by a result popup. Patches and overlays of the configuration come before
 * OpenMainScreen, while the store's answer and the level number are set on the running game.
 * Balances are compared with one read earlier in the same test, so no test depends on the starting
 * amount.
 */
#include <set>

#include "core/services/ads_service.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/features/no_ads/no_ads_offer.h"
#include "game/features/shop/no_ads_service.h"
#include "game/features/shop/purchase_controller.h"
#include "game/features/shop/purchase_result_popup.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_view.h"
#include "platform/desktop/desktop_store.h"
#include "puzzle/game/auto_win_handler.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::Shop {
namespace {

// Resolves the coin progress and the shop anew at each call, so no reference is held over a
// Restart in the middle of a test.
class Purchases : public MainScreenScenario {
protected:
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
    static Ref<IShopService> Shop() { return Resolve<IShopService>(); }
};

TEST_F(Purchases, OneDeliveredAtStartUpIsGrantedOnceOnTheMainScreen) {
    Patch("platform/settings.json", R"("DeliverAtStart": [])", R"("DeliverAtStart": ["coins_1000.1"])");
    OpenMainScreen();
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    EXPECT_EQ(TextOf("PurchaseResultPopup/Title"), "Thank you!");
    EXPECT_EQ(TextOf("PurchaseResultPopup/Description"), "Your purchase is complete.\nEnjoy your goods!");
    EXPECT_FALSE(IsVisible("PurchaseResultPopup/FailMark"));
    // Read while the popup is still open: the balance already holds the purchase, and closing the
    // popup must add nothing to it.
    const int granted = Coins();
    // Both ends have to let go of the purchase: the shop's list of ids waiting to be granted and
    // the store's own list of what it has yet to deliver.
    EXPECT_TRUE(Shop()->PurchaseProductIds().empty());
    EXPECT_TRUE(Platform::DesktopStore::Pending().empty());

    TapAndWait("PurchaseResultPopup/Ok");
    // The counter in the bar trails the balance while the coins fly, so the two are awaited until
    // they agree, not compared at once.
    Await("the coins to fly in", [] { return StatusBar()->CoinView()->GetCounter() == Coins(); }, 10);
    _driver->Wait(2);
    EXPECT_EQ(Coins(), granted);

    // The store delivers it once a run, and it was granted: another start pays nothing more.
    _driver->Restart();
    AwaitState("GameState");
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IPurchaseResultPopupView"));
    EXPECT_EQ(Coins(), granted);
}

// Two purchases wait; the player closes the first one's popup and presses Play while its coins fly: the level starts
// with no popup over it, and the second purchase comes on the main screen after the level.
TEST_F(Purchases, APurchaseGrantedOnTheMainScreenWaitsForItWhenThePlayerGoesOnIntoALevel) {
    // The same product id stands twice on purpose: equal ids are separate purchases, and after the
    // first grant exactly one must still be in the list.
    Patch("platform/settings.json", R"("DeliverAtStart": [])", R"("DeliverAtStart": ["coins_1000.1", "coins_1000.1"])");
    OpenMainScreen();
    AwaitView("IPurchaseResultPopupView");
    // The first purchase is in the balance by the time its popup shows, so this amount includes
    // it, and only the second one is measured against it at the end.
    const int before = Coins();
    _driver->Wait(0.6);
    // A plain Tap, followed by waits for just what the next step needs, so that Play is pressed as
    // soon as it is offered.
    _driver->Tap("PurchaseResultPopup/Ok");
    Await("the popup gone", [] { return !IsShown("IPurchaseResultPopupView"); });
    Await("Play offered", [] { return CanPress("GoMahjongButton/Play"); });
    _driver->Tap("GoMahjongButton/Play");
    AwaitState("MahjongState");
    // Leaves the second purchase time to show its popup over the level, so that the check for its
    // absence means something.
    _driver->Wait(4);
    EXPECT_FALSE(IsShown("IPurchaseResultPopupView")) << "no purchase's popup over the level";
    EXPECT_EQ(Shop()->PurchaseProductIds().size(), 1u);

    ::Mahjong::Game::AutoWinHandler::Instance()->Request();
    Await("the win screen", [] { return CanPress("Continue"); });
    _driver->Wait(2);
    _driver->Tap("Continue");
    AwaitState("GameState");
    // The win may bring popups of its own before or after the purchase's, so each round presses
    // whichever button can be pressed and then waits a second. The loop ends once the list is
    // empty, or after 20 rounds, when the check below fails.
    for (int second = 0; second < 20 && !Shop()->PurchaseProductIds().empty(); ++second) {
        if (CanPress("PurchaseResultPopup/Ok"))
            _driver->Tap("PurchaseResultPopup/Ok");
        for (const char* button : {"Claim", "PiecePopup/Confirm"})
            if (CanPress(button))
                _driver->Tap(button);
        _driver->Wait(1);
    }
    EXPECT_TRUE(Shop()->PurchaseProductIds().empty()) << "granted on the main screen after the level";
    // At least, not exactly: what is collected from the win's popups may add to the 1000 coins of
    // the second purchase.
    EXPECT_GE(Coins(), before + 1000);
}

TEST_F(Purchases, APaidPurchaseOfAGameKilledBeforeItsGrantIsGrantedAtTheNextStart) {
    OpenMainScreen();
    const int before = Coins();
    // With the answer set beforehand no store dialog has to be tapped. The delivery is put off by
    // 30 frames and only 10 are run, so the restart falls between payment and delivery.
    Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy;
    Resolve<Platform::PlatformSettings>()->Store.LateFrames = 30;
    Shop()->PurchaseProduct("coins_1000.1");
    _driver->RunFrames(10);
    // Paid, and not yet delivered, when the game is killed.
    ASSERT_EQ(Platform::DesktopStore::Pending().size(), 1u);
    _driver->Restart();
    AwaitState("GameState");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    TapAndWait("PurchaseResultPopup/Ok");
    _driver->Wait(3);
    // Exact equality catches both a lost purchase and one granted twice: from 500 coins, say, only
    // 1500 passes.
    EXPECT_EQ(Coins(), before + 1000);
    EXPECT_TRUE(Platform::DesktopStore::Pending().empty());
    EXPECT_TRUE(Shop()->PurchaseProductIds().empty());
}

TEST_F(Purchases, TheStoreAsksInItsDialogAndTheControllerSaysHowItWent) {
    OpenMainScreen();
    const int before = Coins();
    // Coins is counted from the balance before the first case, not from the case before. The
    // declined purchase therefore comes first: it expects before + 0 and the bought one before +
    // 1000; the other way round, the declined one would find 1000 coins too many.
    struct Case {
        bool Buy;
        PurchaseController::AttemptStatus Status;
        std::string Title;
        bool Mark;
        int Coins;
    };
    for (const Case& each : {Case{false, PurchaseController::AttemptStatus::Failed, "Purchase failed", true, 0},
                             Case{true, PurchaseController::AttemptStatus::Complete, "Thank you!", false, 1000}}) {
        Ref<PurchaseController> controller = Resolve<PurchaseControllerFactory>()->Create(
            Services::AnalyticsOpenType::SelfOpened, "MainScreen_Coins", true);
        Task<PurchaseController::AttemptStatus> attempt = controller->PurchaseAttempt({}, "coins_1000.1");
        AwaitView("IStoreDialogView");
        _driver->Wait(0.6);
        EXPECT_EQ(TextOf("StoreDialog/Product"), "Pouch of Coins");
        EXPECT_EQ(TextOf("StoreDialog/Price"), "$1.99");
        TapAndWait(each.Buy ? "StoreDialog/Buy" : "StoreDialog/Close");
        AwaitView("IPurchaseResultPopupView");
        _driver->Wait(0.6);
        EXPECT_EQ(TextOf("PurchaseResultPopup/Title"), each.Title);
        EXPECT_EQ(IsVisible("PurchaseResultPopup/FailMark"), each.Mark);
        // The attempt lasts until the player closes the result popup, not just until the store has
        // answered, so a caller awaiting it goes on only after that.
        EXPECT_FALSE(attempt.IsDone());
        TapAndWait("PurchaseResultPopup/Ok");
        ASSERT_TRUE(attempt.IsDone());
        EXPECT_EQ(attempt.Result(), each.Status);
        EXPECT_EQ(Coins(), before + each.Coins);
    }
    _driver->TakeErrors();
}

TEST_F(Purchases, TheStoresDialogShowsEachProductsOwnNameAndPicture) {
    OpenMainScreen();
    struct Case {
        const char* Product;
        const char* Title;
        const char* Picture;
    };
    // Two products may share a name and a picture, as pack_small.1 and comeback_pack do, while
    // energy_offer_25 and ticket_sale_10 carry their amount in the title.
    for (const Case& each : {Case{"coins_1000.1", "Pouch of Coins", "shop/coins/coins_1"},
                             Case{"coins_80000.1", "Treasure Hoard", "shop/coins/coins_6"},
                             Case{"pack_small.1", "Sailor's Pack", "shop/packs/pack_small"},
                             Case{"no_ads.1", "No Ads", "shop/packs/no_ads"},
                             Case{"comeback_pack", "Sailor's Pack", "shop/packs/pack_small"},
                             Case{"energy_offer_25", "Energy x25", "ui/icons/energy"},
                             Case{"ticket_sale_10", "Tickets x10", "ui/icons/ticket"},
                             Case{"chain_step_2", "Treasure Trail", "shop/offers/chest_purple"}}) {
        SCOPED_TRACE(each.Product);
        // Only the task is kept. The reference that Create returns ends with this statement, and
        // the attempt still has to run through the dialog and the popup to its end.
        const Task<PurchaseController::AttemptStatus> attempt =
            Resolve<PurchaseControllerFactory>()
                ->Create(Services::AnalyticsOpenType::SelfOpened, "MainScreen_Coins", true)
                ->PurchaseAttempt({}, each.Product);
        AwaitView("IStoreDialogView");
        _driver->Wait(0.6);
        EXPECT_EQ(TextOf("StoreDialog/Product"), each.Title);
        EXPECT_EQ(FindVisible("StoreDialog/Icon")->GetComponent<Image>()->Sprite.Name(), each.Picture);
        TapAndWait("StoreDialog/Close");
        AwaitView("IPurchaseResultPopupView");
        _driver->Wait(0.6);
        TapAndWait("PurchaseResultPopup/Ok");
        Await("the attempt", [&] { return attempt.IsDone(); });
    }
    _driver->TakeErrors();
}

TEST_F(Purchases, APackWhoseDeliveredAmountIsOutOfRangeAsTextPaysWhatTheShippedOneGives) {
    std::string shop = Assets::ReadText("remote/shop_config.json");
    // Replaces the first match, 14 characters being the length of "Amount": 1000 with its quotes,
    // so the number turns into the text "-1000". If the shipped file no longer held that text,
    // find would return npos and replace would throw, so the test cannot pass on an unchanged
    // file.
    shop.replace(shop.find(R"("Amount": 1000)"), 14, R"("Amount": "-1000")");
    // The altered copy goes in as the delivered configuration and leaves the shipped one as it
    // was, which is where the 1000 coins paid below come from.
    Overlay("remote/delivered/shop_config.json", shop);
    OpenMainScreen();
    const int before = Coins();
    Ref<PurchaseController> controller =
        Resolve<PurchaseControllerFactory>()->Create(Services::AnalyticsOpenType::SelfOpened, "MainScreen_Coins", true);
    Task<PurchaseController::AttemptStatus> attempt = controller->PurchaseAttempt({}, "coins_1000.1");
    AwaitView("IStoreDialogView");
    _driver->Wait(0.6);
    TapAndWait("StoreDialog/Buy");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    TapAndWait("PurchaseResultPopup/Ok");
    ASSERT_TRUE(attempt.IsDone());
    EXPECT_EQ(attempt.Result(), PurchaseController::AttemptStatus::Complete);
    EXPECT_EQ(Coins(), before + 1000);
    // Exactly one error is expected. It names the value as -1000 without quotes, so the text was
    // read as a number before its range was refused.
    EXPECT_THAT(_driver->TakeErrors(), testing::ElementsAre(testing::AllOf(testing::HasSubstr("\"shop_config\""),
                                                                           testing::HasSubstr("\"Amount\" is -1000"))));
}

TEST_F(Purchases, ThirtyDaysWithoutAdsStopInterstitialsAndTheOfferCountsThemDown) {
    OpenMainScreen();
    const int before = Coins();
    // The task ends when the offer closes and gives the deal that was bought, or null if the
    // player closed it without buying, as the second showing below does.
    Task<Ref<DealViewData>> offer = Resolve<NoAdsViewControllerFactory>()->Create()->ShowNoAdsOffer({});
    AwaitVisible("NoAdsOffer/Buy");
    _driver->Wait(0.6);
    _driver->Shot(testing::TempDir() + "no_ads_offer.png");
    EXPECT_EQ(TextOf("NoAdsOffer/Days"), "30 days");
    EXPECT_EQ(TextOf("NoAdsOffer/Coins/Count"), "1000");
    EXPECT_EQ(TextOf("NoAdsOffer/Buy"), "$4.99");
    TapAndWait("NoAdsOffer/Buy");
    AwaitView("IStoreDialogView");
    _driver->Wait(0.6);
    TapAndWait("StoreDialog/Buy");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    TapAndWait("PurchaseResultPopup/Ok");
    _driver->Wait(1);
    ASSERT_TRUE(offer.IsDone());
    ASSERT_TRUE(offer.Result());
    EXPECT_EQ(offer.Result()->DealId, "no_ads.1");
    EXPECT_EQ(Coins(), before + 1000);
    EXPECT_FALSE(IsVisible("NoAdsOffer"));

    Ref<INoAdsService> noAds = Resolve<INoAdsService>();
    EXPECT_TRUE(noAds->IsActive());
    // A tenth of a day, 2.4 hours, is allowed for the time that has passed since the purchase.
    EXPECT_GT(noAds->PeriodBeforeExpire(), TimeSpan::FromDays(29.9));
    // While ads are off the call is done at once and answers true although no ad was shown, so
    // whoever waits for an interstitial carries on as after a real one.
    Task<bool> interstitial = Resolve<Core::Services::IAdsService>()->ShowInterstitial("level_end");
    ASSERT_TRUE(interstitial.IsDone());
    EXPECT_TRUE(interstitial.Result());
    EXPECT_FALSE(IsShown("IFakeAdsPopupView"));

    // Opened again, it counts the period down in place of its buy button.
    Task<Ref<DealViewData>> again = Resolve<NoAdsViewControllerFactory>()->Create()->ShowNoAdsOffer({});
    AwaitVisible("NoAdsOffer/Timer");
    _driver->Wait(0.6);
    EXPECT_FALSE(IsVisible("NoAdsOffer/Buy"));
    // Moments after the purchase slightly less than 30 days remain, so the whole days left are
    // already 29.
    EXPECT_THAT(TextOf("NoAdsOffer/Timer"), testing::HasSubstr("29"));
    TapAndWait("NoAdsOffer/Close");
    _driver->Wait(0.6);
    ASSERT_TRUE(again.IsDone());
    EXPECT_FALSE(again.Result());
    EXPECT_FALSE(IsVisible("NoAdsOffer"));
    _driver->TakeErrors();
}

TEST_F(Purchases, OfflineThePlayerMayTryAgainOnceTheConnectionIsBack) {
    OpenMainScreen();
    SetOnline(false);
    Ref<PurchaseController> controller =
        Resolve<PurchaseControllerFactory>()->Create(Services::AnalyticsOpenType::SelfOpened, "MainScreen_Coins", true);
    Task<PurchaseController::AttemptStatus> attempt = controller->PurchaseAttempt({}, "coins_1000.1");
    AwaitView("INoConnectionPopupView");
    _driver->Wait(0.6);
    _driver->Tap("NoConnectionPopup/Apply");
    _driver->Wait(1);
    EXPECT_TRUE(IsShown("INoConnectionPopupView")) << "still offline";
    EXPECT_FALSE(attempt.IsDone());
    // The same button now ends the attempt, but with TryAgain and no store dialog: the purchase is
    // not resumed, and the player has to start it anew.
    SetOnline(true);
    _driver->Tap("NoConnectionPopup/Apply");
    _driver->Wait(1);
    ASSERT_TRUE(attempt.IsDone());
    EXPECT_EQ(attempt.Result(), PurchaseController::AttemptStatus::TryAgain);
    EXPECT_FALSE(IsShown("IStoreDialogView"));
}

TEST_F(Purchases, TheCoinsCounterOpensTheShopOnceItIsEnabledAndItsCoinsFlyInAndStay) {
    OpenMainScreen();
    _driver->Tap("Bar/Coins");
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("ShopScreen")) << "the shop opens after level 10";

    // Level 11 is the first past the shop's threshold and still below the 15 that packs need, so
    // coins are on sale and pack_small.1 is not.
    SetLevelNumber(11);
    _driver->Wait(0.5);
    const int before = Coins();
    TapAndWait("Bar/Coins");
    ASSERT_TRUE(IsVisible("ShopScreen"));
    EXPECT_TRUE(IsVisible("ShopScreen/coins_1000.1/Buy"));
    EXPECT_EQ(TextOf("coins_1000.1/Buy/Label"), "$1.99");
    // Packs come from level 15 on.
    EXPECT_FALSE(IsVisible("ShopScreen/pack_small.1"));

    Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy;
    _driver->Tap("coins_1000.1/Buy");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    EXPECT_EQ(TextOf("PurchaseResultPopup/Title"), "Thank you!");
    // A purchase made in the shop is named in the popup, unlike one delivered at start-up, whose
    // text is general.
    EXPECT_EQ(TextOf("PurchaseResultPopup/Description"), "Pouch of Coins is yours.\nEnjoy your goods!")
        << "it names what was bought";
    EXPECT_EQ(Coins(), before + 1000);
    TapAndWait("PurchaseResultPopup/Ok");
    EXPECT_FALSE(IsVisible("ShopScreen"));

    // The counter climbs in steps as the coins land, and ends at the balance.
    std::set<int> shown;
    Await(
        "the coins to fly in",
        [&] {
            shown.insert(StatusBar()->CoinView()->GetCounter());
            return StatusBar()->CoinView()->GetCounter() == Coins();
        },
        10);
    EXPECT_GT(shown.size(), 2u);

    _driver->Restart();
    AwaitState("GameState");
    _driver->Wait(2);
    EXPECT_EQ(Coins(), before + 1000);
}

TEST_F(Purchases, TheShopShowsMoreAndStaysOpenAfterACancel) {
    OpenMainScreen();
    SetLevelNumber(20);
    _driver->Wait(0.5);
    const int before = Coins();
    TapAndWait("Bar/Coins");
    ASSERT_TRUE(IsVisible("ShopScreen"));
    EXPECT_TRUE(IsVisible("ShopScreen/pack_small.1"));
    EXPECT_FALSE(IsVisible("ShopScreen/coins_80000.1")) << "the short selection";
    // Brings the ShowMore button to where it can be tapped; the three longer drags further down
    // then move through the extended list to its last deals.
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    _driver->Tap("ShowMore/Button");
    _driver->Wait(0.5);
    // The store now refuses without a dialog. Unlike a completed purchase, a refused one must
    // leave the shop open and the balance untouched.
    Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Cancel;
    for (int drag = 0; drag < 3; ++drag) {
        _driver->Drag({540, 1500}, {540, 300});
        _driver->Wait(1);
    }
    EXPECT_TRUE(IsVisible("ShopScreen/coins_80000.1")) << "the whole shop";
    EXPECT_EQ(TextOf("coins_6000.1/Ribbon/Label"), "Best price");
    EXPECT_EQ(TextOf("coins_35000.1/Ribbon/Label"), "Best value");
    _driver->Tap("coins_2750.1/Buy");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    EXPECT_EQ(TextOf("PurchaseResultPopup/Title"), "Purchase failed");
    EXPECT_TRUE(IsVisible("PurchaseResultPopup/FailMark"));
    _driver->TakeErrors();
    TapAndWait("PurchaseResultPopup/Ok");
    EXPECT_TRUE(IsVisible("ShopScreen"));
    EXPECT_EQ(Coins(), before);
    TapAndWait("ShopScreen/Close");
    EXPECT_FALSE(IsVisible("ShopScreen"));
}

TEST_F(Purchases, TheShopsBalanceAndCloseButtonKeepToItsColumnOfDealsAtEveryShape) {
    OpenMainScreen();
    SetLevelNumber(20);
    // The shapes run from 3:4 at 768x1024 to 3:7 at 540x1260. 9:16 and 9:20 each come at two
    // sizes, so a layout that depends on pixels and not on shape shows up too.
    for (const Vec2& size :
         {Vec2(540, 960), Vec2(540, 1260), Vec2(720, 1280), Vec2(768, 1024), Vec2(540, 1200), Vec2(1080, 2400)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(size);
        _driver->Wait(0.5);
        TapAndWait("Bar/Coins");
        // One deal's bounds stand for the whole column, and packs are on sale only from level 15,
        // hence level 20 above. The three are declared inside the loop, so a node missing at one
        // shape fails the assertion and does not pass on the bounds of the shape before.
        std::optional<Rect> column;
        std::optional<Rect> coin;
        std::optional<Rect> close;
        for (const VisibleNode& node : VisibleNodes()) {
            if (node.Path.ends_with("ShopScreen/List/Content/pack_small.1"))
                column = node.Bounds;
            if (node.Path.ends_with("ShopScreen/Wallet/Icon"))
                coin = node.Bounds;
            if (node.Path.ends_with("ShopScreen/Close"))
                close = node.Bounds;
        }
        ASSERT_TRUE(column && coin && close);
        // The coin of the balance stood on the screen's edge, and the close button beside it, outside the deals.
        EXPECT_GE(coin->X, column->X);
        // Compares right edges, with a hundredth of the screen's width to spare: about 5 at a
        // width of 540.
        EXPECT_LE(close->X + close->Width, column->X + column->Width + size.x / 100);
        // Closed after each shape, so that the next pass opens the shop again at its new size.
        TapAndWait("ShopScreen/Close");
    }
}

}
}
