/*
 * Runs a shop discount that lasts a limited time, from its announcement to its end. A refresh of
 * the main screen queues the rule, which shows the popup, applies the discount, brings up a
 * countdown button and opens the store. The coupon ends when its time runs out or a purchase uses
 * it. The shop config holds the coupon's state, which the service, the button's controller and the
 * rule all consult, while a click on the button reaches the rule as a signal.
 */
#include "game/features/shop/features/lucky_coupon/lucky_coupon.h"

#include "core/extensions/container_extensions.h"
#include "core/services/localization.h"
#include "core/solo/solo_thread.h"
#include "core/utilities/observable_timer.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "game/features/shop/offer_button.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_signals.h"
#include "game/features/shop/shop_transaction.h"
#include "game/screens/components/go_lucky_coupon_button/go_lucky_coupon_rule.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/core/store_open_rule.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "runtime/signal_bus.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

// Adds nothing to the base but a type of its own, by which the view service shows and hides this
// button and the registration finds its controller.
class IGoLuckyCouponButtonView : public IOfferButtonView {};

namespace {

class LuckyCouponService final : public ILuckyCouponService {
public:
    // Asking can change the shop: when no discount is due, any discount still in place is removed.
    // The claimed check comes first, so a running coupon is not removed here.
    bool IsNeedShowLuckyCoupon() override {
        if (_shopConfig->CouponHasBeenClaimed())
            return false;
        if (_shopConfig->ShouldApplyDiscount() && _shopConfig->IsDiscountAvailable())
            return true;
        _shopService->RemoveDiscount();
        return false;
    }
    // Goes below zero once the time is over: 30 minutes with 45 elapsed gives -15. Callers
    // therefore compare it with an empty span.
    TimeSpan GetLeftTimer() override {
        return TimeSpan::FromMinutes(_shopConfigService->LuckyCouponConfig().DurationMinutes) -
               _shopConfig->GetDiscountElapsedTime();
    }

private:
    Inject<IShopService> _shopService;
    Inject<IShopConfig> _shopConfig;
    Inject<IShopConfigService> _shopConfigService;
};

class LuckyCouponPopupView final : public PopupView<ILuckyCouponPopupView> {
    void WhenCreated() override {
        // The claim button and closing raise the same event, so dismissing the popup has the same
        // effect as claiming.
        Forward(_claimButton, OnAnyButtonPressed);
        ForwardClose(OnAnyButtonPressed);
    }
    void WhenShown() override {
        // The timer is optional in the view, and a time already over is shown as zero.
        if (_timer)
            _timer->Setup(_input->TimeLeft < TimeSpan() ? TimeSpan() : _input->TimeLeft, _localization.Get());
    }

    Handle<Button> _claimButton;
    Handle<Utilities::ObservableTimer> _timer;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS_AFTER(PopupViewBase, _claimButton, _timer);
};

class LuckyCouponPopupController final : public PopupController<ILuckyCouponPopupView> {
public:
    Task<> StartFlow() override {
        co_await ShowView();
        // The flow ends at the first press; TrySet lets a further press pass without effect.
        _view->OnAnyButtonPressed.Subscribe(this, [this] { _pressed.TrySet(); });
        co_await _pressed.GetTask();
    }

private:
    CompletionSource<> _pressed;
};

class GoLuckyCouponButtonView final
    : public OfferButtonView<IGoLuckyCouponButtonView, Screens::Core::ScreenButtonType::LuckyCouponButton> {};

/// Counts the discount down on the main screen; at its end the coupon expires, unless the clock says otherwise.
class GoLuckyCouponButtonController final : public ViewController<IGoLuckyCouponButtonView> {
public:
    // The subscriptions are made before the view is shown, so nothing is missed meanwhile. The
    // view can be gone after the wait, hence the test before the countdown starts.
    Task<> StartFlow() override {
        _view->OnClicked.Subscribe(this, [this] { _signalBus->Fire(ShopSignals::LuckyCouponClicked{}); });
        _view->OnTimerExpired.Subscribe(this, &GoLuckyCouponButtonController::TimerExpired);
        _shopConfig->OnDiscountUsed.Subscribe(this, &GoLuckyCouponButtonController::CouponExpired);
        co_await ShowView();
        if (_view)
            _view->SetTimer(_couponService->GetLeftTimer());
    }
    Task<> StopFlow() override {
        if (_view)
            _view->StopTimer();
        return ViewController::StopFlow();
    }

private:
    // The view's countdown may end before the real time does. The remaining time is asked for
    // again, and if 5 seconds are left the countdown restarts with those 5.
    void TimerExpired() {
        const TimeSpan left = _couponService->GetLeftTimer();
        if (left > TimeSpan())
            _view->SetTimer(left);
        else
            CouponExpired();
    }
    // Reached both when the time runs out and when a purchase uses the discount.
    void CouponExpired() {
        _shopConfig->MarkCouponExpired();
        if (_view)
            _view->StopTimer();
        // Through the view service, as the rule hides it, so that its node goes from the main screen too.
        _viewService->HideView<IGoLuckyCouponButtonView>();
    }

    Inject<IViewService> _viewService;
    Inject<SignalBus> _signalBus;
    Inject<IShopConfig> _shopConfig;
    Inject<ILuckyCouponService> _couponService;
};

/// Above its level, once its cooldown has passed, the coupon is announced and the shop opens with more coins in
/// every deal until the coupon's time runs out or a purchase uses it.
class GoLuckyCouponRuleImpl final : public Screens::Components::GoLuckyCouponRule,
                                    public Screens::Core::IMainScreenPartsFactory,
                                    public IInitializable {
public:
    void Initialize() override {
        _signalBus->Subscribe<ShopSignals::LuckyCouponClicked>(this, &GoLuckyCouponRuleImpl::Clicked);
    }
    bool CanShowLuckyCoupon() override { return _couponService->IsNeedShowLuckyCoupon(); }
    void MainScreenRefreshed() override {
        // The popup is queued with the solo thread instead of being shown at once.
        _gate->ScheduleSolo([self = Ref(this)](CancellationToken) { return self->TryShowLuckyCoupon(); }, {});
    }

    // Brings the button in line with the coupon: shown while the coupon is claimed and its
    // discount available, hidden otherwise. TryShowLuckyCoupon also calls it to bring the button
    // up.
    Task<> MainScreenCreated(bool) override {
        // Ends a coupon whose time ran out in the meantime. This must come before the state is
        // read below, or the button would be judged by the old state.
        if (_shopConfig->CouponHasBeenClaimed() && !IsTimerAvailable())
            _shopConfig->MarkCouponExpired();
        const bool exists = _viewService->IsCreatedOrShown<IGoLuckyCouponButtonView>();
        if (_shopConfig->CouponHasBeenClaimed() && _shopConfig->IsDiscountAvailable()) {
            if (!exists)
                co_await _viewService->Show<IGoLuckyCouponButtonView>();
        } else if (exists) {
            co_await _viewService->HideView<IGoLuckyCouponButtonView>();
        }
    }

private:
    bool IsTimerAvailable() { return _couponService->GetLeftTimer() > TimeSpan(); }

    Task<> TryShowLuckyCoupon() {
        // Asked again because the state may have changed while this waited in the queue.
        if (!_couponService->IsNeedShowLuckyCoupon())
            co_return;
        const TimeSpan left = TimeSpan::FromMinutes(_shopConfigService->LuckyCouponConfig().DurationMinutes) -
                              _shopConfig->GetDiscountElapsedTime();
        co_await _viewService->Show<ILuckyCouponPopupView>(Make<LuckyCouponPopupInput>(left));
        // The discount is in place and the coupon marked before the button and the store appear,
        // since both depend on that state.
        _shopService->ApplyDiscount();
        _shopConfig->MarkCouponApplied();
        // The time is read afresh, because it may have run out since the popup was given its
        // value.
        if (!IsTimerAvailable())
            _shopConfig->MarkCouponExpired();
        // Removing the handler first keeps it single when coupons follow one another in the same
        // session.
        _shopConfig->OnDiscountUsed.Unsubscribe(this);
        _shopConfig->OnDiscountUsed.Subscribe(this, &GoLuckyCouponRuleImpl::DiscountUsed);
        co_await MainScreenCreated(false);
        co_await ShowStore();
    }

    // The button's controller listens to the same event and may have hidden the button already,
    // hence the test.
    void DiscountUsed() {
        if (_viewService->IsShown<IGoLuckyCouponButtonView>())
            _viewService->HideView<IGoLuckyCouponButtonView>();
        _shopConfig->MarkCouponExpired();
    }

    void Clicked() { ShowStore(); }
    Task<> ShowStore() {
        co_await _storeOpenRule->ShowStore({}, "MainScreen_Coins", Services::AnalyticsOpenType::SelfOpened);
    }

    Inject<ILuckyCouponService> _couponService;
    Inject<IShopConfig> _shopConfig;
    Inject<IShopService> _shopService;
    Inject<IShopConfigService> _shopConfigService;
    Inject<IViewService> _viewService;
    Inject<Screens::Core::StoreOpenRule> _storeOpenRule;
    Inject<Core::Solo::ISoloThread> _gate;
    Inject<SignalBus> _signalBus;
};

using GoLuckyCouponButtonFactory =
    Screens::Main::MainScreenWidgetFactory<IGoLuckyCouponButtonView, &Screens::Main::IMainScreenHolder::OffersLayout>;

}

REGISTER_TYPE(LuckyCouponPopupView);
REGISTER_TYPE(GoLuckyCouponButtonView);
REGISTER_VIEW(ILuckyCouponPopupView, Popup, LuckyCouponPopupController);
REGISTER_VIEW(IGoLuckyCouponButtonView, Button, GoLuckyCouponButtonController);

// The parts rely on each other: the button fires the signal, the rule answers it, and both ask the
// service for the time left.
void InstallLuckyCoupon(Container& container) {
    InstallSignalAsync<ShopSignals::LuckyCouponClicked>(container);
    InstallService<LuckyCouponService>(container);
    InstallRule<GoLuckyCouponRuleImpl>(container);
    InstallFactory<GoLuckyCouponButtonFactory>(container);
}

}
