/*
 * Plays the health store and the booster store through the game's own buttons and labels, and
 * checks that a purchase succeeds at exactly the price and is refused one coin below it. The
 * shared fixture sets an exact balance and then follows Buy down one of two paths, the refusal or
 * the purchase that spends everything. The health tests open the store with one input object, wait
 * for the task of that opening and read the answer from the input. Short driver waits let the
 * screen settle, while "clock" commands move the time that hearts and advertisements depend on.
 */
#include "engine/audio/audio.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/popups/booster_store/booster_store_popup.h"
#include "game/popups/health_store/health_store_popup.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/remote_config.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Popups {
namespace {

using ::Mahjong::API::BoosterType;

class CoinStore : public MainScreenScenario {
protected:
    void SetUp() override { OpenMainScreen(); }

    static Ref<Features::ProgressSystem::ICoinProgress> Coins() {
        return Resolve<Features::ProgressSystem::ICoinProgress>();
    }
    // Empties the balance before adding, so the result is exactly the count whatever the player
    // held before.
    static void SetCoins(int count) {
        Coins()->RemoveCoins(Coins()->GetCoins(), "test");
        Coins()->AddCoins(count, "test");
    }
    // Needs a balance below the price. The sound counter is compared with its value before the tap
    // because earlier refusals in the same test have raised it too.
    void BuyAndBeRefused() {
        const int sounds = Audio::TimesPlayed("popup_negative_open");
        TapAndWait("Buy");
        EXPECT_EQ(TextOf("Buy/Shortfall"), "Not enough coins");
        EXPECT_EQ(Audio::TimesPlayed("popup_negative_open"), sounds + 1);
        _driver->Wait(0.5);
    }
    /// Taps the buy button, and checks that no frame ends with the coins gone and the goods missing, or the reverse.
    void BuyWithAllCoins(const std::function<bool()>& hasGoods) {
        Subscription watch = EveryFrame(
            Callback<>::Unowned([hasGoods] { EXPECT_EQ(Coins()->GetCoins() == 0, hasGoods()); }), Phase::EndOfFrame);
        TapAndWait("Buy");
        watch.Dispose();
        EXPECT_EQ(Coins()->GetCoins(), 0);
        EXPECT_EQ(StatusBar()->CoinView()->GetCounter(), 0);
    }
};

class TheHealthStore : public CoinStore {
protected:
    static constexpr int Price = 900;
    static constexpr int FirstLevelWithAd = 6;

    void Open() {
        _input->Price = Price;
        _input->NeedHeartAnimation = true;
        _show = Views()->Show<IHealthStorePopupView>(_input);
        _driver->Wait(0.5);
    }
    // Sets the hearts to zero at each opening, so whatever an earlier round granted is gone.
    void OpenWithAd() {
        SetLevelNumber(FirstLevelWithAd);
        Hearts()->MakeZero();
        Open();
    }
    // Call it once after each opening and before the next: another opening replaces the task and
    // writes to the same input.
    PopupResponse Answer() {
        Await("the store to close", [this] { return _show.IsDone(); });
        EXPECT_FALSE(IsShown("ISimpleCoinView"));
        return _input->PopupResponse;
    }
    static int HeartCount() { return Hearts()->GetHealthStatus(false).Hearts; }
    static void SetAds(Platform::AdOutcome outcome) { Resolve<Platform::PlatformSettings>()->Ads = outcome; }

    Ref<HealthStorePopupInput> _input = Make<HealthStorePopupInput>();
    Task<> _show;
};

// Level 5 is one short of the first level with an advertisement, so Watch stays hidden even with
// no hearts.
TEST_F(TheHealthStore, RefillsForExactlyThePrice) {
    SetLevelNumber(FirstLevelWithAd - 1);
    Hearts()->MakeZero();
    SetCoins(Price - 1);
    Open();
    EXPECT_EQ(TextOf("Ribbon/Title"), "Out of lives");
    EXPECT_TRUE(IsVisible("Heart/Empty"));
    EXPECT_FALSE(IsVisible("Heart/Count"));
    EXPECT_EQ(TextOf("SimpleCoins/Label"), "899");
    EXPECT_FALSE(IsVisible("Watch"));
    BuyAndBeRefused();
    EXPECT_EQ(Answer(), PopupResponse::ShopAwait);
    EXPECT_EQ(HeartCount(), 0);
    EXPECT_EQ(Coins()->GetCoins(), Price - 1);

    SetCoins(Price);
    Open();
    BuyWithAllCoins([] { return HeartCount() == 5; });
    EXPECT_EQ(Answer(), PopupResponse::Purchased);
}

TEST_F(TheHealthStore, GivesOneHeartForEachWatchedAdvertisementUntilTheCooldown) {
    OpenWithAd();
    // A cancelled advertisement gives no heart and uses up none of the three views that follow.
    TapAndWait("Watch");
    TapAndWait("Cancel");
    EXPECT_EQ(Answer(), PopupResponse::AdsAwait);
    EXPECT_EQ(HeartCount(), 0);

    for (int use = 0; use < 3; ++use) {
        OpenWithAd();
        TapAndWait("Watch");
        EXPECT_EQ(Answer(), PopupResponse::AdsCompleted);
        EXPECT_EQ(HeartCount(), 1);
    }
    OpenWithAd();
    EXPECT_FALSE(IsVisible("Watch"));

    // The clock steps add up: 59 minutes leave the button hidden, and 1 more makes the full 60
    // that bring it back. The restart before each look shows that the cooldown outlives the
    // running game.
    for (const auto& [minutes, isOffered] : {std::pair(59, false), {1, true}}) {
        Do(Format("clock {0}", minutes * 60));
        _driver->Restart();
        AwaitState("GameState");
        AwaitUnlocked();
        OpenWithAd();
        EXPECT_EQ(IsVisible("Watch"), isOffered);
    }
}

TEST_F(TheHealthStore, AMissingAdvertisementTrapsNobody) {
    SetCoins(Price);
    SetAds(Platform::AdOutcome::Unavailable);
    // Close comes first because it spends nothing, which leaves the 900 coins for Buy in the
    // second round.
    for (const auto& [button, answer] :
         {std::pair{"HealthStorePopup/Close", PopupResponse::Cancel}, {"Buy", PopupResponse::Purchased}}) {
        OpenWithAd();
        TapAndWait("Watch");
        EXPECT_TRUE(IsVisible("Watch/Loading"));
        TapAndWait(button);
        EXPECT_EQ(Answer(), answer);
    }

    // The advertisement turns up while the store is already waiting for it, and the store finishes
    // without a second tap.
    OpenWithAd();
    TapAndWait("Watch");
    SetAds(Platform::AdOutcome::Watched);
    EXPECT_EQ(Answer(), PopupResponse::AdsCompleted);
}

TEST_F(TheHealthStore, FollowsTheHeartsWhileItIsOpen) {
    OpenWithAd();
    // One heart returns within 1801 seconds, which closes the store by itself.
    Do("clock 1801");
    EXPECT_EQ(Answer(), PopupResponse::Cancel) << "A heart came back, so the offer for having none is over.";

    Open();
    EXPECT_EQ(TextOf("Ribbon/Title"), "More lives");
    EXPECT_FALSE(IsVisible("Heart/Empty"));
    EXPECT_EQ(TextOf("Heart/Count"), "1");
    // Another 7200 seconds bring the remaining hearts, 1 + 4 = 5. Unlike the offer for no hearts,
    // this store stays open when they are full, so the test has to hide it.
    Do("clock 7200");
    _driver->Wait(0.1);
    EXPECT_EQ(TextOf("Ribbon/Title"), "Full lives");
    EXPECT_FALSE(IsVisible("Buy"));
    Views()->HideView<IHealthStorePopupView>();
    _driver->Wait(0.5);
    EXPECT_EQ(Answer(), PopupResponse::Cancel);

    Hearts()->MakeFreePeriod(TimeSpan::FromMinutes(80));
    Open();
    EXPECT_EQ(TextOf("Ribbon/Title"), "Unlimited lives");
    EXPECT_FALSE(IsVisible("Buy"));
    EXPECT_FALSE(IsShown("ISimpleCoinView"));
}

using TheBoosterStore = CoinStore;

TEST_F(TheBoosterStore, SellsOneBoosterForExactlyThePrice) {
    auto bombs = [] { return Resolve<::Mahjong::API::IBoosterProgress>()->GetBoostersCount(BoosterType::Bomb).Count; };
    auto open = [this] {
        // A new input for each opening keeps the wish for the shop from carrying over from one
        // round to the next.
        const auto input = Make<BoosterStoreInput>(BoosterType::Bomb);
        Views()->Show<IBoosterStorePopupView>(input);
        _driver->Wait(0.5);
        return input;
    };
    const int price = Resolve<::Mahjong::API::IMahjongConfigService>()->GetInternalBoosterPrice(BoosterType::Bomb);
    const int before = bombs();

    SetCoins(price - 1);
    // Closing and being refused both leave coins and bombs alone; only the refusal asks for the
    // shop.
    for (const bool asksForShop : {false, true}) {
        const auto input = open();
        EXPECT_EQ(TextOf("Buy/Price"), std::to_string(price));
        if (asksForShop)
            BuyAndBeRefused();
        else
            _driver->Tap("BoosterStorePopup/Close");
        EXPECT_FALSE(IsShown("IBoosterStorePopupView"));
        EXPECT_EQ(input->CanShowStore(), asksForShop);
        EXPECT_EQ(bombs(), before);
        _driver->Wait(0.1);
    }

    SetCoins(price);
    const auto input = open();
    BuyWithAllCoins([=] { return bombs() == before + 1; });
    EXPECT_FALSE(input->CanShowStore());
}

TEST_F(TheBoosterStore, OpensFromAnEmptyBoosterInALevel) {
    const auto boosters = Resolve<::Mahjong::API::IBoosterProgress>();
    const int price = Resolve<::Mahjong::API::IMahjongConfigService>()->GetInternalBoosterPrice(BoosterType::Glove);
    boosters->SetBoosterCount(BoosterType::Glove, 0, "test");
    // The 7 extra coins give the balance a remainder to roll down to, distinct from zero.
    SetCoins(price + 7);
    SetLevelNumber(10);
    TapAndWait("Play");
    AwaitState("MahjongState");
    AwaitOpenCurtain();
    _driver->Wait(5);

    TapAndWait("BoosterPanel/Glove");
    // A plain tap, so that the coins and the booster are checked before the waits that follow the
    // animation.
    _driver->Tap("BoosterStorePopup/Buy");
    EXPECT_EQ(Coins()->GetCoins(), 7);
    EXPECT_EQ(boosters->GetBoostersCount(BoosterType::Glove).Count, 1);

    // The popup is gone at once, and the price is seen leaving the balance.
    _driver->Wait(0.3);
    EXPECT_FALSE(IsShown("IBoosterStorePopupView"));
    const int rolling = std::stoi(TextOf("CoinWidget/Label"));
    // Strictly between the old and the new balance: the label is still counting down although the
    // coins themselves are already spent.
    EXPECT_GT(rolling, 7);
    EXPECT_LT(rolling, price + 7);
    _driver->Wait(0.5);
    EXPECT_EQ(TextOf("CoinWidget/Label"), "7");
    _driver->Wait(0.6);
    EXPECT_FALSE(IsShown("ISimpleCoinWidgetView"));
}

}
}
