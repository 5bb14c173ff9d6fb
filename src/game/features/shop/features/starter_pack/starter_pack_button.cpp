/*
 * Offers the starter pack on the main screen, through a button with a countdown and a popup that
 * can open by itself. The button's controller only fires signals for a tap and for the end of the
 * countdown; the rule listens to them, opens the popup, hides the button and reports to analytics.
 * Each refresh of the main screen schedules an attempt to raise the offer through the solo gate.
 * Stock, time left and availability are asked of the shop config anew for each decision, and the
 * rule itself remembers just whether the offer was reported.
 */
#include "core/extensions/container_extensions.h"
#include "core/solo/solo_thread.h"
#include "core/views/view_service.h"
#include "game/features/shop/features/starter_pack/starter_pack.h"
#include "game/features/shop/offer_button.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_signals.h"
#include "game/features/shop/shop_transaction.h"
#include "game/screens/components/go_starter_pack_button/starter_pack_rule.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "game/services/analytics/analytics_service.h"
#include "runtime/signal_bus.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

// Adds nothing to its base, but gives this button a type of its own, by which the view service
// shows, finds and hides it.
class IGoStarterPackButtonView : public IOfferButtonView {};

/// The time left to buy, as the button counts it.
struct GoStarterPackButtonInput final : Object {
    TimeSpan LeftTime;
};

namespace {

using Services::AnalyticsOpenType;

class GoStarterPackButtonView final
    : public OfferButtonView<IGoStarterPackButtonView, Screens::Core::ScreenButtonType::StarterPackButton> {};

class GoStarterPackButtonController final : public ViewController<IGoStarterPackButtonView> {
public:
    Task<> StartFlow() override {
        // Both subscriptions are made before the view is shown, so an early tap or expiry is not
        // lost.
        _view->OnClicked.Subscribe(this, [this] { _signalBus->Fire(ShopSignals::StarterPackClicked{}); });
        _view->OnTimerExpired.Subscribe(this, [this] { _signalBus->Fire(ShopSignals::StarterPackExpired{}); });
        co_await ShowView();
        // The view can go away while its showing is awaited, hence the check before the timer is
        // set.
        if (_view)
            _view->SetTimer(_shopConfig->GetStarterPackLeftTimer());
    }

private:
    Inject<SignalBus> _signalBus;
    Inject<IShopConfig> _shopConfig;
};

/// Offers the starter pack after a lost level in its band of levels, and always above it: by itself at the gate
/// when its cooldown allows, and from its button while it has stock and time left.
class GoStarterPackRule final : public Screens::Components::StarterPackRule,
                                public Screens::Core::IMainScreenPartsFactory,
                                public IInitializable {
public:
    void Initialize() override {
        _signalBus->Subscribe<ShopSignals::StarterPackClicked>(this, &GoStarterPackRule::Clicked);
        _signalBus->Subscribe<ShopSignals::StarterPackExpired>(this, &GoStarterPackRule::Expired);
    }

    // Asks for what IsLive asks and also for the cooldown, which the button does not have to wait
    // for.
    bool CanShowStarterPack() override {
        return _shopConfig->IsStarterPackAvailable() && HasCounter() &&
               _shopConfig->GetStarterPackLeftTimer() > TimeSpan() && _shopConfig->IsCooldownPassed();
    }

    void MainScreenRefreshed() override {
        // The lambda holds a reference to the rule, so that the rule still exists when the gate
        // runs the task.
        _gate->ScheduleSolo([self = Ref(this)](CancellationToken) { return self->TryShowStarterPack(); }, {});
    }

    Task<> MainScreenCreated(bool) override {
        // The second test keeps repeated calls from showing a second button, as TryShowStarterPack
        // calls this too.
        if (!IsLive() || _viewService->IsShown<IGoStarterPackButtonView>())
            co_return;
        co_await _viewService->Show<IGoStarterPackButtonView>();
    }

private:
    Ref<DealViewData> StarterDeal() const {
        for (const Ref<DealViewData>& deal : _shopService->Products())
            if (deal->IsStarterPack)
                return deal;
        return nullptr;
    }

    /// No deal counts as no stock.
    bool HasCounter() const {
        const Ref<DealViewData> deal = StarterDeal();
        if (!deal)
            return false;
        // The fresh count is also written to the deal, so whoever reads CurrentCounter next sees
        // it. That is possible in a const method because the deal is reached through a reference.
        deal->CurrentCounter = _shopConfig->GetLeftCounter(*deal);
        return deal->CurrentCounter > 0;
    }

    bool IsLive() const {
        // A time left of exactly zero counts as over, since the comparison is strict.
        return _shopConfig->IsStarterPackAvailable() && HasCounter() &&
               _shopConfig->GetStarterPackLeftTimer() > TimeSpan();
    }

    Task<> TryShowStarterPack() {
        if (!_shopConfig->IsStarterPackAvailable())
            co_return;
        // Taken before the popup opens, because a purchase in it may use up the last unit, and the
        // report should still tell that the offer was there.
        const bool live = HasCounter() && _shopConfig->GetStarterPackLeftTimer() > TimeSpan();
        if (_shopConfig->CanRaiseStarterOffer()) {
            // The popup answers false when it was not shown, and then the pack is not marked, so a
            // failed attempt does not count as a showing.
            if (co_await ShowStarterPackPopup(AnalyticsOpenType::ForceOpened))
                _shopConfig->MarkStarterPackShown();
            if (live)
                TrackStarterPack(true);
            // A pack shown for the first time gets its button at once.
            co_await MainScreenCreated(false);
        } else if (live) {
            TrackStarterPack(false);
        }
    }

    Task<bool> ShowStarterPackPopup(AnalyticsOpenType openType) {
        // The local reference keeps the popup's controller alive until the showing has ended.
        const Ref<StarterPackPopupController> popup = _factory->Create();
        popup->OnStarterPackBuyOut.Subscribe(this, &GoStarterPackRule::BoughtOut);
        co_return co_await popup->ShowStarterPack(openType, {});
    }

    void BoughtOut() { _viewService->HideView<IGoStarterPackButtonView>(); }
    // The task is not awaited, and its answer is not used: a popup opened by the player does not
    // mark the pack as shown.
    void Clicked() { ShowStarterPackPopup(AnalyticsOpenType::SelfOpened); }

    void Expired() {
        _viewService->HideView<IGoStarterPackButtonView>();
        const Ref<DealViewData> deal = StarterDeal();
        // The button is hidden even if the deal is no longer among the products; the report then
        // carries an empty id.
        _analyticsService->TrackOfferUnavailable(Services::OfferUnavailableReason::Timeout,
                                                 deal ? deal->DealId : std::string(),
                                                 _contextAnalytics->GetProgressContext());
    }

    void TrackStarterPack(bool madeAvailableNow) {
        const Ref<DealViewData> deal = StarterDeal();
        // Without a deal or an id nothing is sent and the flag stays false, so a later refresh can
        // still report the offer.
        if (!deal || deal->DealId.empty() || _isOfferAvailableEventFired)
            return;
        // The value is inverted, as the reports have always read it.
        _analyticsService->TrackOfferAvailable(madeAvailableNow ? 0 : 1, deal->DealId,
                                               _contextAnalytics->GetProgressContext());
        _isOfferAvailableEventFired = true;
    }

    Inject<IShopConfig> _shopConfig;
    Inject<IShopService> _shopService;
    Inject<StarterPackFactory> _factory;
    Inject<IViewService> _viewService;
    Inject<Core::Solo::ISoloThread> _gate;
    Inject<SignalBus> _signalBus;
    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<Services::IContextAnalytics> _contextAnalytics;
    // Lives as long as the rule, so the offer is reported at most once however often the main
    // screen is refreshed.
    bool _isOfferAvailableEventFired = false;
};

using GoStarterPackButtonFactory =
    Screens::Main::MainScreenWidgetFactory<IGoStarterPackButtonView, &Screens::Main::IMainScreenHolder::OffersLayout>;

}

REGISTER_TYPE(GoStarterPackButtonView);
REGISTER_VIEW(IGoStarterPackButtonView, Button, GoStarterPackButtonController);

void InstallStarterPack(Container& container) {
    InstallSignalAsync<ShopSignals::StarterPackClicked>(container);
    InstallSignalAsync<ShopSignals::StarterPackExpired>(container);
    InstallFactory<StarterPackFactory>(container);
    InstallRule<GoStarterPackRule>(container);
    InstallFactory<GoStarterPackButtonFactory>(container);
}

}
