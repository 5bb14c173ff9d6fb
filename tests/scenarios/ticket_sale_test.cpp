/*
 * Plays the ticket sale through the whole game and checks what the player sees on the main screen.
 * A special story that is running stands in for the game's own, bound in a child container
 * together with the sale's rules. The purchase record is the state they share: each change of it
 * makes the story announce again whether the offer is open, and the button comes or goes with
 * that. OpenTheSale has to run first in a test, as it builds the container and starts the
 * countdown that the timers show.
 */
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/shop_service.h"
#include "game/features/story/marks/marks_controller.h"
#include "game/features/story/story_services.h"
#include "game/features/story/story_special.h"
#include "game/features/ticket_sale/ticket_sale.h"
#include "game/features/ticket_sale/ticket_sale_rule.h"
#include "game/screens/core/main_screen_hooks.h"
#include "scenarios/offers_scenario.h"

namespace Pelagrin::Game::Features::TicketSale {
namespace {

using testing::HasSubstr;

/// A special story that runs, whose ticket offer lasts while a deal has stock left.
class RunningSpecialStory final : public Story::IStorySpecialConfigService, public IInitializable {
public:
    void Initialize() override {
        // The announcement follows each change of the record, so the last purchase can take the
        // button away without reopening the screen.
        _record->OnTicketsChanged.Subscribe(this, [this] { OnTicketsOfferAvailableChange.Invoke(IsOfferAvailable()); });
    }
    bool IsAvailable() override { return true; }
    bool IsRunning() override { return true; }
    bool IsEventEnded() override { return false; }
    bool IsStoryCompleted() override { return false; }
    TimeSpan PopupAutoRaisingLeftHours() const override { return {}; }
    TimeSpan PopupAutoRaisingFrequencyHours() const override { return {}; }
    const Core::Data::StorySpecialConfigContainer& Config() const override { return _config; }
    // Both ends of the event are computed from the current time at each call, so the event does
    // not run out when a test moves the clock.
    DateTime StartEventData() const override { return Clock::UtcNow() - TimeSpan::FromHours(1); }
    DateTime EndEventData() const override { return Clock::UtcNow() + TimeSpan::FromHours(47); }
    const std::optional<Core::Data::StorySpecialMapData>& CurrentData() const override { return _current; }
    bool IsOfferAvailable() override {
        // A deal bought 2 times out of 3 keeps the offer open. It closes once the count of each
        // deal has reached its OfferMaxStock, and an empty list of deals also means no offer.
        return std::ranges::any_of(_shop->TicketSaleData(), [this](const Core::Data::OffersBaseData& deal) {
            return _record->GetDealBoughtCount(deal.DealId) < deal.OfferMaxStock;
        });
    }

private:
    Inject<ProgressSystem::ITicketSaleOfferProgress> _record;
    Inject<Shop::IShopService> _shop;
    Core::Data::StorySpecialConfigContainer _config;
    std::optional<Core::Data::StorySpecialMapData> _current;
};

class TicketSale : public OffersScenario {
protected:
    /// The sale's rules over a special story that runs.
    void OpenTheSale() {
        OpenMainScreenForOffers();
        // The game's own sale stands aside: its special story does not run yet.
        Resolve<TicketSaleOfferRule>()->Dispose();
        _sale = InnermostContainer()->CreateChild();
        _sale->Bind<RunningSpecialStory>();
        TicketSaleInstaller::InstallRules(*_sale);
        _sale->Initialize();
        // Three days minus the moments that have passed read as "2d 23h" on the timers.
        _countdown =
            Resolve<Story::IStoryRoadmapSpecialService>()->RunTimer(DateTime::Now(), DateTime::Now().AddDays(3));
        // The main screen opened before this container existed, so its creation is announced again
        // for the parts that the new container makes.
        _sale->Resolve<Screens::Core::IMainScreenPartsFactory>()->MainScreenCreated(false);
        _driver->Wait(1);
    }
    void AwaitThePopup() {
        AwaitVisible("TicketSalePopup/Deals");
        _driver->Wait(0.8);
    }
    void ClosePopup() {
        _driver->Tap("TicketSalePopup/Close");
        Await("the popup to close", [] { return !IsShown("ITicketSaleOfferPopupView"); });
        _driver->Wait(0.5);
    }
    static int Tickets() { return Resolve<ProgressSystem::ITicketsProgress>()->GetTickets(); }
    static Ref<ProgressSystem::ITicketSaleOfferProgress> Record() {
        return Resolve<ProgressSystem::ITicketSaleOfferProgress>();
    }

    Ref<Container> _sale;
    // Kept so that a test can stop the countdown before it reports an end of its own.
    Subscription _countdown;
};

TEST_F(TicketSale, TheButtonOpensTheSaleWhoseBoughtTicketsFlyAndTheLastDealBoughtTakesTheButtonAway) {
    OpenTheSale();
    ASSERT_TRUE(IsVisible("OffersLayout/TicketSaleButton"));
    Shot("ticket_button");
    _driver->Tap("TicketSaleButton");
    AwaitThePopup();
    Shot("ticket_popup");
    EXPECT_EQ(TextOf("TicketSalePopup/Heading/Front"), "Ticket sale!");
    EXPECT_THAT(TextOf("TicketSalePopup/Timer"), HasSubstr("2d 23h"));
    EXPECT_THAT(TextOf("TicketSaleButton/Timer"), HasSubstr("2d 23h"));
    EXPECT_EQ(TextOf("TicketSalePopup/Three/Amount"), "x60");
    EXPECT_EQ(TextOf("TicketSalePopup/Three/Stock"), "Left 1/1");
    EXPECT_FALSE(CanPress("GoMahjongButton/Play")) << "the main screen waits for the sale";

    Store().Answer = Platform::StoreAnswer::Buy;
    // Read before the purchase, so that the check holds for whatever balance the save starts with.
    const int tickets = Tickets();
    _driver->Tap("TicketSalePopup/Three/Buy");
    AwaitView("IPurchaseResultPopupView");
    // The tickets are already in the balance when the result popup shows, before they fly.
    EXPECT_EQ(Tickets(), tickets + 60);
    _driver->Wait(0.6);
    _driver->Tap("PurchaseResultPopup/Ok");
    // The purchase also closes the sale popup: nothing here taps its Close.
    Await("the flight and the unlocked screen", [] { return CanPress("GoMahjongButton/Play"); });
    EXPECT_FALSE(IsShown("ITicketSaleOfferPopupView"));

    Do("clock 90000");
    _driver->Tap("TicketSaleButton");
    AwaitThePopup();
    EXPECT_EQ(TextOf("TicketSalePopup/Three/SoldOut"), "Sold out") << "the stock is never renewed";
    EXPECT_EQ(TextOf("TicketSalePopup/One/Stock"), "Left 3/3");
    ClosePopup();
    EXPECT_TRUE(CanPress("GoMahjongButton/Play"));

    // The three deals have 3, 2 and 1 in stock, and the single one went through the popup. Four
    // more purchases leave one ticket_sale_25, so the button must stay; the fifth empties the
    // sale.
    for (int i = 0; i < 3; ++i)
        Record()->MarkDealAsBought("ticket_sale_10");
    Record()->MarkDealAsBought("ticket_sale_25");
    EXPECT_TRUE(IsShown("IGoTicketSaleOfferButtonView"));
    Record()->MarkDealAsBought("ticket_sale_25");
    _driver->Wait(0.5);
    EXPECT_FALSE(IsShown("IGoTicketSaleOfferButtonView")) << "bought out";
    // The button is gone, so its signal is fired by hand: a click that comes late must neither
    // open the popup nor leave the main screen locked.
    Resolve<SignalBus>()->Fire(TicketSaleOfferSignals::Clicked{});
    _driver->Wait(0.5);
    EXPECT_FALSE(IsShown("ITicketSaleOfferPopupView"));
    EXPECT_TRUE(CanPress("GoMahjongButton/Play"));
}

TEST_F(TicketSale, APaidRepairThatLeavesTooFewTicketsOpensTheSaleAndTheEventsEndClosesIt) {
    OpenTheSale();
    Resolve<ProgressSystem::IStoryRoadmapProgressProvider>()->SetStoryType(Core::Data::StoryType::Special);
    const auto tickets = Resolve<ProgressSystem::ITicketsProgress>();
    // An empty balance is too small whatever the repair costs.
    tickets->RemoveTickets(tickets->GetTickets());
    // Raised directly, this event takes the place of a real paid repair.
    Resolve<Story::IMarksController>()->OnMarksCreatedAfterRepairExecute.Invoke();
    AwaitThePopup();
    EXPECT_FALSE(CanPress("GoMahjongButton/Play"));

    // The real countdown stops first, or its next update could report time left after the end that
    // is announced here.
    _countdown.Dispose();
    Resolve<Story::IStoryRoadmapSpecialService>()->OnTimerUpdated.Invoke(true, TimeSpan::Zero());
    _driver->Wait(0.8);
    EXPECT_FALSE(IsShown("ITicketSaleOfferPopupView"));
    EXPECT_TRUE(CanPress("GoMahjongButton/Play"));
    // A popup closed by the end of the event must not count as a purchase.
    EXPECT_EQ(Record()->GetDealBoughtCount("ticket_sale_10"), 0);
}

}
}
