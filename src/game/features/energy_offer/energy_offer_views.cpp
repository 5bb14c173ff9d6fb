/*
 * Puts the energy offer on the screen as a button and a popup, each a view paired with a
 * controller. Both controllers draw the same countdown from the ticks of the offer service, which
 * they follow but do not start. A tap on the button goes to the provider, which opens the popup;
 * the popup's controller waits for the answer, records the offer as opened, tries the purchase and
 * starts the flight of the energy. The button takes its mark from that same progress record.
 */
#include "core/extensions/container_extensions.h"
#include "core/services/localization.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/ui/graphic.h"
#include "game/features/energy_offer/energy_offer.h"
#include "game/features/energy_offer/energy_offer_reward_rule.h"
#include "game/features/offers/offer_popup.h"
#include "game/screens/story/story_screen_widget_factory.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::EnergyOffers {

namespace {

constexpr const char* SOURCE_WINDOW = "Energy_Offer";

class EnergyOfferButtonView final
    : public Shop::OfferButtonView<IEnergyOfferButtonView, Screens::Core::ScreenButtonType::EnergyOfferButton> {
public:
    void ShowNotification(bool show) override {
        // A button laid out without a mark has an empty handle, and the call then does nothing.
        if (_notification)
            _notification->SetActive(show);
    }

private:
    Handle<Node> _notification;

    FIELDS_AFTER(Shop::OfferButtonViewBase, _notification);
};

/// Counts down to the next reset, marks an offer not opened since, and opens the popup.
class EnergyOfferButtonController final : public ViewController<IEnergyOfferButtonView> {
public:
    Task<> StartFlow() override {
        // The subscriptions and the first state of the mark come before the view is shown, so the
        // show already runs with both in place. `IsNotFirstOpened` is true once the offer has been
        // opened, hence the negation.
        _view->OnClicked.Subscribe(this, &EnergyOfferButtonController::OnButtonClicked);
        _energyOfferService->OnTimerUpdated.Subscribe(this, &EnergyOfferButtonController::OnTimerUpdated);
        _energyOfferProgress->OnOffersChanged.Subscribe(this, &EnergyOfferButtonController::OnOffersChanged);
        _view->ShowNotification(!_energyOfferProgress->IsNotFirstOpened());
        co_await ShowView();
    }

    Task<> StopFlow() override {
        // Ended before the base stops the flow, so that no tick or tap is handled while the view
        // goes away.
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    void OnTimerUpdated(bool isOver, TimeSpan remaining) {
        // The tick that ends the countdown is left out, so the label keeps the time of the tick
        // before it.
        if (!isOver && _view)
            _view->SetTimer(remaining);
    }

    void OnOffersChanged(bool opened) {
        if (_view)
            _view->ShowNotification(!opened);
    }

    /// The view plays the tap's sound and vibration.
    Task<> OnButtonClicked() { co_await _energyOfferProvider->ShowEnergyOfferPopup(); }

    Inject<IEnergyOfferService> _energyOfferService;
    Inject<IEnergyOfferProvider> _energyOfferProvider;
    Inject<ProgressSystem::IEnergyOfferProgress> _energyOfferProgress;
};

class EnergyOfferPopupView final : public Offers::OfferPopupView<IEnergyOfferPopupView> {
    void WhenShown() override {
        OfferPopupViewBase::WhenShown();
        LocalizeTitle(_localization->Localize("ui/energydailyoffer/01"),
                      _localization->Localize("ui/energydailyoffer/02"));
    }
};

/// One opening: the first answer marks the offer as opened today; a buy answer is one purchase attempt, after which
/// the popup closes and the bought energy flies.
class EnergyOfferPopupController final : public Offers::OfferPopupController<IEnergyOfferPopupView> {
public:
    Task<> StartFlow() override {
        _energyOfferService->OnTimerUpdated.Subscribe(this, &EnergyOfferPopupController::OnTimerUpdated);
        if (!co_await AwaitAnswer(SOURCE_WINDOW))
            co_return;
        _energyOfferProgress->SetFirstOpened(true);
        co_await BuyTheAnswer();
        // An answer may leave no output, so the pointer is tested first. The flight is not
        // awaited: the popup's flow ends without waiting for the icons.
        if (_input->PurchaseOutput && _input->PurchaseOutput->Bought)
            _energyOfferRewardRule->EnergyFly();
    }

private:
    void OnTimerUpdated(bool isOver, TimeSpan remaining) {
        if (!isOver && _view)
            _view->UpdateTimer(remaining);
    }

    Inject<IEnergyOfferService> _energyOfferService;
    Inject<ProgressSystem::IEnergyOfferProgress> _energyOfferProgress;
    Inject<EnergyOfferRewardRule> _energyOfferRewardRule;
};

using EnergyOfferButtonFactory =
    Screens::StoryScreenWidgetFactory<IEnergyOfferButtonView, &Screens::IStoryScreenHolder::OffersParent>;

}

REGISTER_TYPE(EnergyOfferButtonView);
REGISTER_TYPE(EnergyOfferPopupView);
REGISTER_VIEW(IEnergyOfferButtonView, Button, EnergyOfferButtonController);
REGISTER_VIEW(IEnergyOfferPopupView, Popup, EnergyOfferPopupController);

void InstallEnergyOfferViews(Container& container) {
    InstallFactory<EnergyOfferButtonFactory>(container);
}

}
