/*
 * Sells ticket deals during the special event: a button on the screens opens a popup, and a
 * purchase adds tickets. The button's controller fires Clicked on the signal bus, and
 * TicketSaleOfferRule answers by showing the popup with a model that brings the purchase result
 * back. The tickets themselves take another path: the shop's OnTicketOfferBought leads to
 * ProcessPurchase, while the popup's flow plays only their flight. GoTicketSaleOfferButtonRule
 * decides when the button stands and under which screen. The event's timer feeds both countdowns
 * and closes the popup at the end.
 */
#include "game/features/ticket_sale/ticket_sale.h"
#include "game/features/ticket_sale/ticket_sale_rule.h"

#include "core/extensions/container_extensions.h"
#include "core/fsm/states.h"
#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/views/view_controller.h"
#include "core/views/view_factory.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/features/offers/offer_popup.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/resource_flights.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/features/story/marks/marks_controller.h"
#include "game/features/story/story_services.h"
#include "game/features/story/story_special.h"
#include "game/installers/installer_registry.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/core/screens_lock.h"
#include "game/screens/main/main_screen_view.h"
#include "game/screens/story/story_screen.h"
#include "game/screens/story/story_screen_view.h"
#include "runtime/signal_bus.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::TicketSale {

namespace {

constexpr const char* SOURCE_WINDOW = "Ticket_Sale";

class TicketSaleOfferPopupView final : public Offers::OfferPopupView<ITicketSaleOfferPopupView> {
    void WhenShown() override {
        OfferPopupViewBase::WhenShown();
        LocalizeTitle(_localization->Localize("ui/special/14"), {});
    }
};

/// One opening: a buy answer is one purchase attempt, after which the popup closes.
class TicketSaleOfferController final : public Offers::OfferPopupController<ITicketSaleOfferPopupView> {
public:
    Task<> StartFlow() override {
        _storyRoadmapSpecialService->OnTimerUpdated.Subscribe(this, [this](bool, TimeSpan remaining) {
            if (_view)
                _view->UpdateTimer(remaining);
        });
        if (co_await AwaitAnswer(SOURCE_WINDOW))
            co_await BuyTheAnswer();
    }

private:
    Inject<Story::IStoryRoadmapSpecialService> _storyRoadmapSpecialService;
};

class GoTicketSaleOfferButtonView final
    : public Shop::OfferButtonView<IGoTicketSaleOfferButtonView, Screens::Core::ScreenButtonType::TicketSaleButton> {};

/// Counts the event down and opens the sale.
class GoTicketSaleOfferController final : public ViewController<IGoTicketSaleOfferButtonView> {
public:
    Task<> StartFlow() override {
        co_await ShowView();
        if (!_view)
            co_return;
        // Until the event's countdown first reports.
        _view->SetLabel("ui/ticketsale/01");
        // The flow ends right after these subscriptions, which stay in place until StopFlow.
        _view->OnClicked.Subscribe(this, [this] { _signalBus->Fire(TicketSaleOfferSignals::Clicked{}); });
        _storyRoadmapSpecialService->OnTimerUpdated.Subscribe(this, [this](bool, TimeSpan remaining) {
            if (_view)
                _view->SetTimer(remaining);
        });
    }

    Task<> StopFlow() override {
        // Subscriptions go before the base class's stop, so no click or tick is handled while that
        // runs.
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    Inject<SignalBus> _signalBus;
    Inject<Story::IStoryRoadmapSpecialService> _storyRoadmapSpecialService;
};

/// Under the main screen's column of offers in the game state, else under the story screen's.
class GoTicketSaleOfferButtonFactory final : public ViewFactory<IGoTicketSaleOfferButtonView> {
public:
    // Static so that the button rule can ask for the very place the factory will use. The two have
    // to agree, or ShowButtonView would remake the button at each call. Null when the current
    // state's screen has no view.
    static Handle<Node> Anchor(const ViewModel& views, const Core::FSM::IStateMachine& stateMachine) {
        if (stateMachine.IsCurrentStateGame()) {
            const Handle<Screens::Main::IMainScreenView> screen = views.GetView<Screens::Main::IMainScreenView>();
            return screen ? screen->OffersLayout : nullptr;
        }
        const Handle<Screens::IStoryScreenView> screen = views.GetView<Screens::IStoryScreenView>();
        return screen ? screen->OffersParent : nullptr;
    }

private:
    Handle<Node> Parent() override { return Anchor(*_viewModel, *_stateMachine); }

    Inject<Core::FSM::IStateMachine> _stateMachine;
};

/// Puts the button on the main screen while the event and its sale last, and on the special story's screen; the
/// last deal bought out takes it away at once.
class GoTicketSaleOfferButtonRule final : public Screens::Core::IMainScreenPartsFactory,
                                          public Screens::IStoryScreenPartsFactory,
                                          public IInitializable,
                                          public IDisposable {
public:
    void Initialize() override {
        _storySpecialConfigService->OnTicketsOfferAvailableChange.Subscribe(
            this, &GoTicketSaleOfferButtonRule::OnAvailabilityChanged);
    }
    void Dispose() override { EndSubscriptions(); }

    Task<> MainScreenCreated(bool) override {
        // The offer's availability includes the event's end.
        if (IsOnOffer())
            co_await ShowButtonView();
    }

    Task<> StoryScreenCreated() override {
        // The default story's screen gets no button from here, even with the sale on.
        if (IsOnOffer() && _storyRoadmapProgressProvider->StoryType() != Core::Data::StoryType::Default)
            co_await ShowButtonView();
    }

private:
    bool IsOnOffer() const {
        return _storySpecialConfigService->IsAvailable() && _storySpecialConfigService->IsOfferAvailable();
    }
    bool Exists() const { return _viewService->IsCreatedOrShown<IGoTicketSaleOfferButtonView>(); }

    /// Made anew under the screen of the current state, unless it stands there already: the main screen asks for
    /// its parts several times in each visit.
    Task<> ShowButtonView() {
        if (Exists()) {
            const Handle<IGoTicketSaleOfferButtonView> button = _viewModel->GetView<IGoTicketSaleOfferButtonView>();
            const Handle<Node> anchor = GoTicketSaleOfferButtonFactory::Anchor(*_viewModel, *_stateMachine);
            // A button made under the main screen has another parent than the story screen's
            // anchor, so on entering the story it is hidden and shown anew. The same happens when
            // no anchor is found.
            if (button && anchor && NodeOf(button.Get())->Parent() == anchor.Get())
                co_return;
            co_await _viewService->HideView<IGoTicketSaleOfferButtonView>();
        }
        co_await _viewService->Show<IGoTicketSaleOfferButtonView>();
    }

    // Exists() guards both ways, so a repeated notice neither shows a second button nor hides a
    // missing one.
    Task<> OnAvailabilityChanged(bool isAvailable) {
        if (isAvailable && !Exists())
            co_await _viewService->Show<IGoTicketSaleOfferButtonView>();
        else if (!isAvailable && Exists())
            co_await _viewService->HideView<IGoTicketSaleOfferButtonView>();
    }

    Inject<IViewService> _viewService;
    Inject<ViewModel> _viewModel;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
    Inject<Story::IStorySpecialConfigService> _storySpecialConfigService;
};

}

void TicketSaleOfferRule::Initialize() {
    _shopService->OnTicketOfferBought.Subscribe(this, &TicketSaleOfferRule::ProcessPurchase);
    _storyRoadmapSpecialService->OnTimerUpdated.Subscribe(this, &TicketSaleOfferRule::OnTimerUpdated);
    _marksController->OnMarksCreatedAfterRepairExecute.Subscribe(this,
                                                                 &TicketSaleOfferRule::MarksCreatedAfterRepairExecute);
    _signalBus->Subscribe<TicketSaleOfferSignals::Clicked>(this, &TicketSaleOfferRule::StartFlow);
}

void TicketSaleOfferRule::Dispose() {
    // The signal is dropped on the bus by its type, matching the subscription in Initialize, so
    // that a later click doesn't start a flow on a disposed rule.
    _signalBus->Unsubscribe<TicketSaleOfferSignals::Clicked>(this);
    EndSubscriptions();
}

// Entered from the button's signal and from MarksCreatedAfterRepairExecute, so it checks the sale
// itself and gives way to a popup that is already up.
Task<> TicketSaleOfferRule::StartFlow() {
    if (!_storySpecialConfigService->IsAvailable() || !_storySpecialConfigService->IsOfferAvailable() ||
        _viewService->IsCreatedOrShown<ITicketSaleOfferPopupView>())
        co_return;
    // Whichever way the popup ends, the screens take taps again.
    Screens::Core::ScreensLock lock(_signalBus);
    // The lock above lives in the coroutine's frame until the flow ends, so it covers the ticket
    // flight as well as the popup and each early return below.
    auto model = Make<Offers::OfferBaseViewModel>(
        Offers::MakeOfferList(_shopService->TicketSaleData(), [this](const std::string& dealId) {
            return _ticketSaleOfferProgress->GetDealBoughtCount(dealId);
        }));
    // The model is held here so that PurchaseOutput can be read after the popup. An empty output
    // or a purchase that didn't go through ends the flow without a flight.
    co_await _viewService->Show<ITicketSaleOfferPopupView>(model);
    if (!model->PurchaseOutput || !model->PurchaseOutput->Bought)
        co_return;
    const std::vector<Core::Data::OffersBaseData>& deals = _shopService->TicketSaleData();
    // The output names the deal by id, so the ticket count is looked up in the sale's data. An
    // unknown id, or a count of zero or less, leaves nothing to fly.
    const auto deal = std::ranges::find(deals, model->PurchaseOutput->DealId, &Core::Data::OffersBaseData::DealId);
    if (deal == deals.end() || deal->Value <= 0)
        co_return;
    // Content for the flight only: for a deal of 5 tickets Setup receives 5, while ProcessPurchase
    // adds those 5 to the balance. The value is copied before the next co_await, so the iterator
    // isn't used after a suspension.
    const Core::ResourceSystem::ResourceCase reward{.ResourceType = Core::ResourceSystem::ResourceType::Tickets,
                                                    .Count = deal->Value};
    const Handle<Shop::IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
    // A missing flight costs only the animation, as this flow adds no tickets itself.
    if (flight)
        co_await flight->Setup(std::vector{reward}, 0, false);
}

void TicketSaleOfferRule::ProcessPurchase(const Core::Data::OffersBaseData& deal) {
    // Marked before the value is checked, so a deal that grants nothing still counts as bought.
    _ticketSaleOfferProgress->MarkDealAsBought(deal.DealId);
    if (deal.Value <= 0) {
        Log::Shop::Error("The ticket deal {0} grants {1} tickets; nothing is added", deal.DealId, deal.Value);
        return;
    }
    _ticketsProgress->AddTickets(deal.Value);
}

// Opens the sale without a click after a repair, in the special story and only while no
// notification is due for it. StartFlow repeats the availability checks.
void TicketSaleOfferRule::MarksCreatedAfterRepairExecute() {
    if (_storyRoadmapProgressProvider->StoryType() == Core::Data::StoryType::Special &&
        !_storyScreenService->GetNotificationShow(Core::Data::StoryType::Special))
        StartFlow();
}

// The end can be reported again at later ticks; with no popup up, those do nothing.
void TicketSaleOfferRule::OnTimerUpdated(bool isOver, TimeSpan) {
    // The flow's lock lets the screens go once the popup has closed. Unlocking them here as well would also free
    // them from the locks of other popups, at every tick after the end.
    if (isOver && _viewService->IsCreatedOrShown<ITicketSaleOfferPopupView>())
        _viewService->HideView<ITicketSaleOfferPopupView>();
}

// The views and controllers registered here are defined in the unnamed namespace above, so other
// source files can't name them.
REGISTER_TYPE(TicketSaleOfferPopupView);
REGISTER_TYPE(GoTicketSaleOfferButtonView);
REGISTER_VIEW(ITicketSaleOfferPopupView, Popup, TicketSaleOfferController);
REGISTER_VIEW(IGoTicketSaleOfferButtonView, Button, GoTicketSaleOfferController);

// The signal is installed along with its users: the button's controller fires it, and
// TicketSaleOfferRule subscribes to it in Initialize.
void TicketSaleInstaller::Install(Container& container) {
    InstallSignalAsync<TicketSaleOfferSignals::Clicked>(container);
    InstallRules(container);
}

void TicketSaleInstaller::InstallRules(Container& container) {
    InstallRule<TicketSaleOfferRule>(container);
    InstallRule<GoTicketSaleOfferButtonRule>(container);
    InstallFactory<GoTicketSaleOfferButtonFactory>(container);
}

REGISTER_INSTALLER(MainScreen, TicketSaleInstaller);

}
