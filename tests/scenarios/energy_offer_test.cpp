/*
 * Plays the daily energy deals of the story screen: the popup that opens by itself, its button,
 * buying, selling out, the change of day and the cooldown. The fixture shortens the cooldowns and
 * taps through the opening conversation until the popup is up, so every test starts with it open.
 * The simulated store answers as each test tells it to, and the results are read from the screen,
 * the energy and the saved record of bought deals.
 */
#include "core/data/quest_data.h"
#include "game/features/energy_offer/energy_offer.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/shop_service.h"
#include "scenarios/offers_scenario.h"

namespace Pelagrin::Game::Features::EnergyOffers {
namespace {

using testing::HasSubstr;

class EnergyOffer : public OffersScenario {
protected:
    /// Past the stage that opens the offer, on the story screen of the next building stage, whose first repair on
    /// offer opens the popup by itself: the offer has not been opened today.
    void OpenTheStory() {
        Patch("remote/energy_offer_config.json", R"("ButtonCooldown": 1440)", R"("ButtonCooldown": 3)");
        // Short enough to outlast in a test: the one about repairs waits 2 seconds and sees the
        // popup open again.
        Patch("remote/energy_offer_config.json", R"("PopupCooldown": 1440)", R"("PopupCooldown": 2)");
        OpenMainScreenForOffers();
        const auto roadmap = Resolve<ProgressSystem::IStoryDefaultRoadmapProgress>();
        for (const char* stage : {"signal_arrival", "Lighthouse", "signal_jetty"})
            roadmap->MarkStageVisited(stage);
        SetLevelNumber(20);
        _driver->Wait(1);
        TapAndWait("GoStoryButton/Button");
        AwaitState("StoryState");
        // The stage's opening conversation goes on with taps.
        Await(
            "the popup",
            [this] {
                // The popup and the button must both be there, since the tests go on to use
                // either.
                if (IsVisible("EnergyOfferPopup/Deals") && IsVisible("EnergyOfferButton"))
                    return true;
                _driver->Wait(0.5);
                // The tapping stops as soon as the popup is shown, even before its deals are
                // visible, so that no tap meant for the conversation lands on the popup.
                if (!IsShown("IEnergyOfferPopupView"))
                    TapToGoOn();
                return false;
            },
            120);
        _driver->Wait(1);
    }
    void OpenThePopup() {
        _driver->Tap("EnergyOfferButton");
        AwaitVisible("EnergyOfferPopup/Deals");
        _driver->Wait(0.8);
    }
    // Waits for the view to be gone and a little longer, so that the next tap meets the screen
    // below.
    void ClosePopup() {
        _driver->Tap("EnergyOfferPopup/Close");
        Await("the popup to close", [] { return !IsShown("IEnergyOfferPopupView"); });
        _driver->Wait(0.5);
    }
    static int Energy() { return Resolve<ProgressSystem::IEnergyProgress>()->GetEnergy(); }
    static Ref<ProgressSystem::IEnergyOfferProgress> Record() {
        return Resolve<ProgressSystem::IEnergyOfferProgress>();
    }
    /// A hook of a quest with one repair of that price, as the story's quests make them.
    static Ref<EnergyOfferHook> HookOfRepairPricedAt(int price) {
        // The smallest quest that has a price to look up: one block, one chain, one repair.
        // Callers must pass the same id, "repair", to OnRepairUnlocked for the price to count.
        auto quest = Make<Core::Data::QuestData>();
        quest->BlockSequence.push_back({.Id = "block", .Chains = {{.Repairs = {{.Id = "repair", .Price = price}}}}});
        return Resolve<IEnergyOfferProvider>()->New<EnergyOfferHook>(*quest);
    }
};

TEST_F(EnergyOffer, TheFirstRepairOnOfferOpensTheDealsAndABuyAddsTheEnergy) {
    OpenTheStory();
    Shot("popup");
    EXPECT_EQ(TextOf("EnergyOfferPopup/Heading/Front"), "Energy");
    EXPECT_EQ(TextOf("EnergyOfferPopup/Subtitle/Front"), "Daily deals");
    EXPECT_EQ(TextOf("EnergyOfferPopup/One/Amount"), "x25");
    EXPECT_EQ(TextOf("EnergyOfferPopup/One/Stock"), "Left 3/3");
    EXPECT_EQ(TextOf("EnergyOfferPopup/One/Buy"), "$1.99");
    EXPECT_THAT(TextOf("EnergyOfferPopup/Timer"), HasSubstr("h"));
    // The most energy for the price: 80 for $4.99 against 50 for $3.49 and 25 for $1.99.
    EXPECT_TRUE(IsVisible("EnergyOfferPopup/Three/Best"));
    // Energy per dollar is about 16.0 for Three, 14.3 for Two and 12.6 for One, and only the
    // highest carries the badge.
    EXPECT_FALSE(IsVisible("EnergyOfferPopup/Two/Best"));
    EXPECT_FALSE(IsVisible("EnergyOfferPopup/One/Best"));
    EXPECT_TRUE(IsVisible("EnergyOfferButton/Notification"));

    const int energy = Energy();
    // The store's answer is set before the tap that starts the purchase.
    Store().Answer = Platform::StoreAnswer::Fail;
    _driver->Tap("EnergyOfferPopup/One/Buy");
    AwaitView("IPurchaseResultPopupView");
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    Await("the popup to close", [] { return !IsShown("IEnergyOfferPopupView"); });
    EXPECT_EQ(Energy(), energy) << "one attempt for each opening, and a failed one pays nothing";
    EXPECT_EQ(Record()->GetDealBoughtCount("energy_offer_25"), 0);
    // Each also holds for an empty list, so this accepts failed purchases and no other error.
    // Taking the errors clears them for the checks that follow.
    EXPECT_THAT(_driver->TakeErrors(), testing::Each(HasSubstr("Purchase failed")));
    _driver->Wait(0.5);

    OpenThePopup();
    Store().Answer = Platform::StoreAnswer::Buy;
    _driver->Tap("EnergyOfferPopup/One/Buy");
    AwaitView("IPurchaseResultPopupView");
    // Read while the result popup is still up, before its Ok is tapped: the energy does not wait
    // for the player.
    EXPECT_EQ(Energy(), energy + 25) << "credited before the purchase answers";
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    Await("the popup to close", [] { return !IsShown("IEnergyOfferPopupView"); });
    // Gives the icons time to fly, because the counter in the bar follows them while the energy
    // itself has already grown.
    _driver->Wait(1.5);
    Shot("button");
    EXPECT_FALSE(IsVisible("EnergyOfferButton/Notification")) << "an answered offer counts as opened";
    EXPECT_EQ(Record()->GetDealBoughtCount("energy_offer_25"), 1);
    EXPECT_EQ(TextOf("Bar/Energy"), std::to_string(energy + 25)) << "the flight has counted up";

    // With the one bought above, these two marks make 3 of 3 for the first deal. Marking only
    // changes the record and pays no energy, so the sum at the end is still one purchase.
    Record()->MarkDealAsBought("energy_offer_25");
    Record()->MarkDealAsBought("energy_offer_25");
    Record()->MarkDealAsBought("energy_offer_80");
    Record()->MarkDealAsBought("energy_offer_80");
    OpenThePopup();
    Shot("sold_out");
    // The stock is counted for each deal on its own: Two was never bought and stays full.
    EXPECT_EQ(TextOf("EnergyOfferPopup/Two/Stock"), "Left 2/2");
    for (const char* deal : {"One", "Three"}) {
        const std::string path = std::string("EnergyOfferPopup/") + deal;
        EXPECT_EQ(TextOf(path + "/SoldOut"), "Sold out") << "also below nothing left";
        EXPECT_FALSE(IsVisible(path + "/Buy"));
        EXPECT_FALSE(IsVisible(path + "/Stock"));
    }
    ClosePopup();
    EXPECT_EQ(Energy(), energy + 25) << "a close buys nothing";
}

// A delivered deal at the bound of what a document may hold: its flight shows a few icons, and the counter the whole.
TEST_F(EnergyOffer, ADealOfAThousandMillionFliesAFewIconsAndTheCounterShowsTheWhole) {
    // The DealId in the pattern limits the change to this one deal, and the patch is made before
    // the game opens.
    Patch("remote/shop_config.json", R"({"Value": 25, "DealId": "energy_offer_25")",
          R"({"Value": 1000000000, "DealId": "energy_offer_25")");
    OpenTheStory();
    const int energy = Energy();
    Store().Answer = Platform::StoreAnswer::Buy;
    _driver->Tap("EnergyOfferPopup/One/Buy");
    AwaitView("IPurchaseResultPopupView");
    // The sum still fits an int, whose largest value is 2,147,483,647.
    EXPECT_EQ(Energy(), energy + 1'000'000'000);
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    Await("the popup to close", [] { return !IsShown("IEnergyOfferPopupView"); });
    // The same wait as after a purchase of 25: the flight does not grow longer with the amount.
    _driver->Wait(1.5);
    EXPECT_EQ(TextOf("Bar/Energy"), std::to_string(energy + 1'000'000'000));
    AwaitVisible("EnergyOfferButton");
}

TEST_F(EnergyOffer, MidnightClosesThePopupQuietlyAndTheButtonComesBackMarkedWithFullStock) {
    OpenTheStory();
    // Gives the record something to lose, so that the count of 0 after midnight shows a real
    // reset.
    Record()->MarkDealAsBought("energy_offer_25");
    const int energy = Energy();
    // The purchase is under way when midnight passes: it is still credited.
    Store().Answer = Platform::StoreAnswer::Buy;
    // At 60 frames a second the wait of 0.2 below is 12 frames, so the answer is still about 28
    // frames away when the clock jumps.
    Store().LateFrames = 40;
    _driver->Tap("EnergyOfferPopup/Two/Buy");
    _driver->Wait(0.2);
    // 12 hours and 100 seconds, which crosses midnight from any time after 11:58:20.
    Do("clock 43300");
    _driver->Wait(0.5);
    EXPECT_FALSE(IsShown("IEnergyOfferPopupView"));
    EXPECT_FALSE(IsShown("IEnergyOfferButtonView"));
    AwaitView("IPurchaseResultPopupView");
    EXPECT_EQ(Energy(), energy + 50);
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    _driver->Wait(1);
    // The new day starts as unopened, which is what brings the mark back on the button below.
    EXPECT_FALSE(Record()->IsNotFirstOpened()) << "a popup closed from outside was not answered";
    EXPECT_EQ(Record()->GetDealBoughtCount("energy_offer_25"), 0);

    Await("the button", [] { return IsShown("IEnergyOfferButtonView"); });
    _driver->Wait(1);
    Shot("button_marked");
    EXPECT_TRUE(IsVisible("EnergyOfferButton/Notification"));
    // Closing from outside must also end the popup's waiting task, or it would live on with no
    // popup to answer it.
    EXPECT_THAT(LiveTaskNames(), testing::Not(testing::Contains(HasSubstr("EnergyOfferPopupController"))));
}

TEST_F(EnergyOffer, ARepairOpensThePopupOnceOpenedOnlyWhenTheEnergyIsShortAndNoCooldownRuns) {
    OpenTheStory();
    ClosePopup();
    // Everything below depends on this: before the first opening of the day, the popup opens
    // whatever the energy is.
    ASSERT_TRUE(Record()->IsNotFirstOpened());
    const auto energy = Resolve<ProgressSystem::IEnergyProgress>();
    // Adds the difference, so the energy is exactly 100 whatever it was before.
    energy->AddEnergies(100 - energy->GetEnergy());

    // Makes a new hook for each call, so a cooldown seen by the next call cannot be kept in the
    // hook. An opened popup is closed again, which lets each call start from the same screen.
    const auto opensFor = [this](int price) {
        const Ref<EnergyOfferHook> hook = HookOfRepairPricedAt(price);
        hook->OnRepairUnlocked("repair");
        _driver->Wait(0.5);
        const bool opened = IsShown("IEnergyOfferPopupView");
        if (opened)
            ClosePopup();
        return opened;
    };
    EXPECT_FALSE(opensFor(100)) << "the energy pays the repair";
    // One more than the 100 in hand: the smallest price that counts as short, while an equal price
    // is still paid.
    EXPECT_TRUE(opensFor(101));
    EXPECT_FALSE(opensFor(101)) << "within the cooldown";
    // The cooldown outlives the hook that started it.
    _driver->Wait(2);
    EXPECT_TRUE(opensFor(101));

    // Raises the shop's event directly, without a purchase. A negative amount is logged and leaves
    // the energy alone.
    Resolve<Shop::IShopService>()->OnEnergyOfferBought.Invoke({.Value = -5, .DealId = "energy_offer_25"});
    EXPECT_THAT(_driver->TakeErrors(), testing::ElementsAre(HasSubstr("grants -5 energy")));
    EXPECT_EQ(energy->GetEnergy(), 100);

    // A quest with no blocks knows no repair by that id, and the hook passes over it without an
    // error.
    Resolve<IEnergyOfferProvider>()->New<EnergyOfferHook>(*Make<Core::Data::QuestData>())->OnRepairUnlocked("lost");
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
    const Ref<EnergyOfferHook> configured = HookOfRepairPricedAt(500);
    configured->OnRepairUnlocked("signal_jetty_railing");
    _driver->Wait(0.5);
    EXPECT_FALSE(IsShown("IEnergyOfferPopupView")) << "never for the repair that opens the offer";
}

TEST_F(EnergyOffer, LeavingTheStoryTakesTheButtonAway) {
    OpenTheStory();
    // The popup opened by itself on arrival and has to go before the button that leaves the story
    // can be tapped.
    ClosePopup();
    _driver->Tap("GoMainScreenButton/Button");
    AwaitState("GameState");
    _driver->Wait(1);
    EXPECT_FALSE(IsShown("IEnergyOfferButtonView"));
}

}
}
