/*
 * Keeps the no-ads button on the main screen in step with the player's state and opens the offer
 * from it. A click goes from the view to its controller, which fires NoAdsClicked on the signal
 * bus; the rule receives it and runs the offer. The rule also compares what should be on screen
 * with what is there when the main screen is created, when the shop closes and after a purchase.
 * InstallNoAdsButton registers the signal, the rule and the widget factory.
 */
#include "core/extensions/container_extensions.h"
#include "core/services/ftue_config_service.h"
#include "core/views/view_service.h"
#include "game/features/shop/features/no_ads/no_ads_offer.h"
#include "game/features/shop/no_ads_service.h"
#include "game/features/shop/offer_button.h"
#include "game/features/shop/resource_flights.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_signals.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "puzzle/api/level_services.h"
#include "runtime/signal_bus.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

class IGoNoAdsButtonView : public IOfferButtonView {};

namespace {

/// Hides itself while a period without advertisements runs.
class GoNoAdsButtonView final
    : public OfferButtonView<IGoNoAdsButtonView, Screens::Core::ScreenButtonType::NoAdsButton> {
    void WhenShown() override {
        ShowLabel("ui/noads/03");
        // Dropping the old subscription first keeps it at one, however often WhenShown runs.
        _noAdsService->DataChangedObservable.Unsubscribe(this);
        // Only the node is switched here; the view itself stays created until the rule hides it.
        _noAdsService->DataChangedObservable.Subscribe(this, [this](bool active) { GetNode().SetActive(!active); });
    }

    Inject<INoAdsService> _noAdsService;
};

class GoNoAdsButtonController final : public ViewController<IGoNoAdsButtonView> {
public:
    Task<> StartFlow() override {
        _view->OnClicked.Subscribe(this, &GoNoAdsButtonController::Clicked);
        return ShowView();
    }

private:
    void Clicked() { _signalBus->Fire(ShopSignals::NoAdsClicked{}); }

    Inject<SignalBus> _signalBus;
};

/// Shows the button from its level on while no period runs, and opens the offer from it.
class GoNoAdsButtonRule final : public Screens::Core::IMainScreenPartsFactory, public IInitializable {
public:
    void Initialize() override {
        _signalBus->Subscribe<ShopSignals::NoAdsClicked>(this, &GoNoAdsButtonRule::Clicked);
        _signalBus->Subscribe<ShopSignals::ShopClosed>(this, &GoNoAdsButtonRule::Refresh);
    }
    Task<> MainScreenCreated(bool) override { return SetupNoAdsButton(); }

private:
    void Refresh() { SetupNoAdsButton(); }
    void Clicked() { OpenOffer(); }

    Task<> SetupNoAdsButton() {
        const int level = _levelNumberProvider->GetMahjongLevel();
        // The level is an index from zero, so one is added before the comparison. With a setting
        // of 5, index 4 gives 5 < 5 and no button, while index 5 gives 5 < 6 and lets the button
        // through to the other two tests.
        const bool belongs = _ftueConfigService->ShowNoAdsOfferAfterLevel() < level + 1 &&
                             _shopConfig->CanShowPackOffers() && !_noAdsService->IsActive();
        const bool exists = _viewService->IsCreatedOrShown<IGoNoAdsButtonView>();
        // Acts only on a difference, so repeated refreshes neither show a second button nor hide
        // one that is gone.
        if (belongs && !exists)
            co_await _viewService->Show<IGoNoAdsButtonView>();
        else if (!belongs && exists)
            co_await _viewService->HideView<IGoNoAdsButtonView>();
    }

    Task<> OpenOffer() {
        const Ref<DealViewData> bought = co_await _noAdsFactory->Create()->ShowNoAdsOffer({});
        // Null means that the player left or nothing was bought, so there are no rewards to fly
        // and the button keeps its state.
        if (!bought)
            co_return;
        const Handle<IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
        if (flight)
            co_await flight->Setup(bought, 0, false);
        // If the purchase has started a period, IsActive is now true and this pass takes the
        // button away.
        co_await SetupNoAdsButton();
    }

    Inject<IShopViewFactory> _shopViewFactory;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<IShopConfig> _shopConfig;
    Inject<INoAdsService> _noAdsService;
    Inject<NoAdsViewControllerFactory> _noAdsFactory;
    Inject<IViewService> _viewService;
    Inject<SignalBus> _signalBus;
};

using GoNoAdsButtonFactory =
    Screens::Main::MainScreenWidgetFactory<IGoNoAdsButtonView, &Screens::Main::IMainScreenHolder::OffersLayout>;

}

REGISTER_TYPE(GoNoAdsButtonView);
REGISTER_VIEW(IGoNoAdsButtonView, Button, GoNoAdsButtonController);

void InstallNoAdsButton(Container& container) {
    InstallSignalAsync<ShopSignals::NoAdsClicked>(container);
    InstallRule<GoNoAdsButtonRule>(container);
    InstallFactory<GoNoAdsButtonFactory>(container);
}

}
