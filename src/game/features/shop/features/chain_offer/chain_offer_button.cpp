/*
 * Puts the chain offer's button on the main screen and opens the offer from it. When the main
 * screen is created, the rule initializes the service and then shows, refreshes or hides the
 * button. A click travels as a ChainOfferClicked signal from the button's controller to the rule,
 * which queues the opening at the solo gate and then calls the popup's controller. The button
 * draws itself from the service, again when the event state changes and when its countdown ends.
 */
#include "core/extensions/container_extensions.h"
#include "core/solo/solo_thread.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/features/shop/features/chain_offer/chain_offer_popup.h"
#include "game/features/shop/features/chain_offer/chain_offer_service.h"
#include "game/features/shop/offer_button.h"
#include "game/features/shop/shop_signals.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_view.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "runtime/game_clock.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/signal_bus.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

class IGoChainOfferButtonView : public IOfferButtonView {
public:
    /// The countdown, or the word that owed rewards wait; and the dot.
    virtual void Refresh() = 0;
};

namespace {

class GoChainOfferButtonView final
    : public OfferButtonView<IGoChainOfferButtonView, Screens::Core::ScreenButtonType::ChainOfferButton> {
public:
    void Refresh() override {
        const bool claim = _service->NeedToShowUnclaimedFlow();
        // The dot shows while a free step unlocked by a purchase waits, and also as long as the
        // key that a click stores is absent.
        if (_badge)
            _badge->SetActive(_service->HaveUnclaimedPaidRewards() ||
                              !Preferences::HasKey(ChainOfferService::PopupWasOpenedKey));
        // Owed rewards come before the countdown: their window has already ended, so there is no
        // time left to show.
        if (claim) {
            ShowLabel("ui/button/01");
            return;
        }
        const std::optional<DateTime> expire = _service->TimeExpire();
        // Without an open window the timer gets a zero span.
        ShowTimer(expire ? TimeBetween(GameClock::UtcNow(), *expire) : TimeSpan());
    }

private:
    void WhenShown() override {
        // Unsubscribing first leaves one handler of this view on each event, however often it is
        // shown.
        _service->OnEventStateChanged.Unsubscribe(this);
        _service->OnEventStateChanged.Subscribe(this, &GoChainOfferButtonView::Refresh);
        OnClicked.Unsubscribe(this);
        OnClicked.Subscribe(this, [] { Preferences::SetInt(ChainOfferService::PopupWasOpenedKey, 1); });
        Refresh();
    }

    Handle<Node> _badge;
    Inject<IChainOfferService> _service;

    FIELDS_AFTER(OfferButtonViewBase, _badge);
};

class GoChainOfferButtonController final : public ViewController<IGoChainOfferButtonView> {
public:
    Task<> StartFlow() override {
        // Both handlers are attached before ShowView, so a click or an expiry that comes during
        // the showing is not missed.
        _view->OnClicked.Subscribe(this, [this] { _signalBus->Fire(ShopSignals::ChainOfferClicked{}); });
        _view->OnTimerExpired.Subscribe(this, [this] {
            if (_view)
                _view->Refresh();
        });
        return ShowView();
    }

private:
    Inject<SignalBus> _signalBus;
};

/// Shows the button while the calendar's window is open and the level has come, and opens the offer at the gate.
class GoChainOfferRule final : public Screens::Core::IMainScreenPartsFactory, public IInitializable {
public:
    void Initialize() override {
        _signalBus->Subscribe<ShopSignals::ChainOfferClicked>(this, &GoChainOfferRule::Clicked);
    }
    Task<> MainScreenCreated(bool) override {
        co_await NextFrame();
        // Comes before CanShowFeature, so that the question is put to an initialized service.
        _service->Initialize();
        const bool exists = _viewService->IsCreatedOrShown<IGoChainOfferButtonView>();
        if (_service->CanShowFeature()) {
            if (!exists)
                co_await _viewService->Show<IGoChainOfferButtonView>();
            else if (const Handle<IGoChainOfferButtonView> button = _viewModel->GetView<IGoChainOfferButtonView>())
                button->Refresh();
        } else if (exists) {
            // Reached when the offer can't be shown but a button is left from before; with
            // neither, nothing happens.
            co_await _viewService->HideView<IGoChainOfferButtonView>();
        }
    }

private:
    void Clicked() {
        // The lambda holds a Ref to the rule, which keeps it alive until its turn at the gate
        // comes.
        _gate->ScheduleSolo([self = Ref(this)](CancellationToken) { return self->Open(); }, {});
    }

    /// The turn may come after the player has gone on into a level or the story, over which the offer would stay.
    Task<> Open() {
        if (!_viewService->IsShown<Screens::Main::IMainScreenView>())
            co_return;
        co_await _controller->ShowChainOffer({});
    }

    Inject<IChainOfferService> _service;
    Inject<ChainOfferController> _controller;
    Inject<IViewService> _viewService;
    Inject<ViewModel> _viewModel;
    Inject<Core::Solo::ISoloThread> _gate;
    Inject<SignalBus> _signalBus;
};

using GoChainOfferButtonFactory =
    Screens::Main::MainScreenWidgetFactory<IGoChainOfferButtonView, &Screens::Main::IMainScreenHolder::OffersLayout>;

}

REGISTER_TYPE(GoChainOfferButtonView);
REGISTER_VIEW(IGoChainOfferButtonView, Button, GoChainOfferButtonController);

void InstallChainOffer(Container& container) {
    InstallService<ChainOfferTransactionController>(container);
    InstallService<ChainOfferService>(container);
    // Made eagerly because its constructor subscribes to OnChainOfferBought: it has to be
    // listening before the shop grants a step, even if the popup has not been opened yet.
    InstallService<ChainOfferController>(container).Eager();
    InstallSignalAsync<ShopSignals::ChainOfferClicked>(container);
    InstallRule<GoChainOfferRule>(container);
    InstallFactory<GoChainOfferButtonFactory>(container);
}

}
