/*
 * Keeps the status bar in step with the player's progress and routes its taps. StartFlow writes
 * the present values into the view, then connects taps, screen signals and reward events.
 * Settings, avatar, heart, energy and ticket taps go out on the signal bus, while a coin tap runs
 * the shop from here. The screens' own signals decide when the bar slides in or out and whether it
 * takes input. Subscriptions have two lifetimes: those made through Listen end in StopFlow, while
 * the hearts and the level updates run on past it.
 */
#include "core/solo/solo_thread.h"
#include "core/views/view_controller.h"
#include "game/data/constants.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_view_controller.h"
#include "game/screens/components/status_bar/health_view.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/core/store_open_rule.h"
#include "game/screens/main/main_screen_signals.h"
#include "game/screens/story/story_screen.h"
#include "game/services/analytics/analytics_service.h"
#include "puzzle/api/progress.h"

namespace Pelagrin::Game::Screens::Components {

using namespace Features::ProgressSystem;
using namespace Features::Shop;
namespace MainScreenSignals = Main::MainScreenSignals;

/// Fills the counters, follows the screens in and out, and turns taps into signals.
class StatusBarWidgetController final : public ViewController<IStatusBarWidgetView> {
    using Self = StatusBarWidgetController;

public:
    Task<> StartFlow() override {
        // At shutdown the bar goes with its layer, before its controller is disposed.
        _view.As<Component>()->DestroyToken().Register(this, [this] { EndSubscriptions(); });
        // Hearts come first and stay live from here on. The coin, energy and ticket counts below
        // are written once, and this controller does not push later changes to them.
        FeedHearts();
        _levelProgress->OnLevelUpdate.Subscribe(this, &Self::UpdateCoinsButton);

        _view->CoinView()->UpdateCounter(_coinProgress->GetCoins());
        // Called directly as well as on level updates, because the subscription above reports only
        // later changes and the button needs a state now.
        UpdateCoinsButton();
        MarkDailyReward();
        _view->EnergyView()->UpdateCounter(_energyProgress->GetEnergy());
        _view->TicketsView()->UpdateCounter(_ticketsProgress->GetTickets());
        UpdateAvatarDot();

        // Nothing in this method slides the bar in. That waits for one of the show signals
        // connected by FollowScreens.
        ListenToTaps();
        FollowScreens();
        Listen(_dailyShopReward->OnActiveRewardChecked, &Self::MarkDailyReward);
        Listen(_dailyShopReward->OnDailyRewardExpired, &Self::MarkDailyRewardExpired);
        Listen(_avatarNotification->OnAvatarStatusChanged, &Self::UpdateAvatarDot);
        return {};
    }

    // Drops the taps, screen signals and reward events together, so a stopped bar no longer opens
    // the shop or reacts to the screens.
    Task<> StopFlow() override {
        _flowSubscriptions.Clear();
        return {};
    }

private:
    // Use this, not a bare Subscribe, for whatever must end with the flow: the group holds the
    // subscription until StopFlow clears it.
    template <class F>
    void Listen(Event<>& event, F handler) {
        _flowSubscriptions.Add(event.Subscribe(this, handler));
    }
    // The same for a signal on the bus. The type is named by the caller, as in
    // Listen<QuestSignals::UIBlocking>(...), since it cannot be deduced from the handler.
    template <class TSignal, class F>
    void Listen(F handler) {
        _flowSubscriptions.Add(_signalBus->Subscribe<TSignal>(this, handler));
    }
    // Joins both kinds of Listen's world: a view event goes in, an empty signal of the given type
    // comes out, and the link ends with the flow.
    template <class TSignal>
    void FireOn(Event<>& tap) {
        Listen(tap, [this] { _signalBus->Fire<TSignal>(); });
    }

    // Rebuilds the heart model each frame, since it carries remaining times that change without
    // any event. The model passes on equal values too, so UpdateHealthData runs every frame and
    // should stay cheap.
    void FeedHearts() {
        auto refresh = [this] { _hearts.SetHealthData(MakeHealthViewModel(_healthProgress, false)); };
        // Must precede Subscribe, which calls back at once with the stored model. Without it the
        // view would first be given the default model, with 0 hearts.
        refresh();
        EveryFrame({this, refresh});
        _hearts.Subscribe(
            {this, [this](const HealthViewModel& model) { _view->HealthView()->UpdateHealthData(model); }});
    }

    void ListenToTaps() {
        FireOn<StatusBarSignals::SettingsClicked>(_view->OnSettingsClick);
        FireOn<StatusBarSignals::AvatarClicked>(_view->OnAvatarClick);
        FireOn<StatusBarSignals::HealthClicked>(_view->HealthView()->OnClick);
        FireOn<StatusBarSignals::EnergyClicked>(_view->EnergyView()->OnClick);
        FireOn<StatusBarSignals::TicketsClicked>(_view->TicketsView()->OnClick);
        // The shop is a longer task, so it goes through the solo thread instead of a signal. The
        // lambda holds a Ref to the controller, not a bare pointer, to keep it alive for as long
        // as the lambda is kept.
        Listen(_view->CoinView()->OnClick,
               [this] { _soloThread->TrySolo([self = Ref(this)](CancellationToken) { return self->OpenShop(); }); });
    }

    // Both screens share one bar, so their show and hide signals lead to the same two handlers.
    // ShowReward also brings the bar in.
    void FollowScreens() {
        Listen<MainScreenSignals::PlayShowAnimation>(&Self::OnShow);
        Listen<StoryScreenSignals::PlayShowAnimation>(&Self::OnShow);
        Listen<StoryScreenSignals::ShowReward>(&Self::OnShow);
        Listen<MainScreenSignals::PlayHideAnimation>(&Self::OnHide);
        Listen<StoryScreenSignals::PlayHideAnimation>(&Self::OnHide);
        // This signal, UnlockOnlyGroups and UIBlocking write one and the same flag. Nothing is
        // counted or combined: the latest signal decides.
        Listen<MainScreenSignals::ChangeInteractableState>(
            [this](const auto& signal) { _view->ChangeInteractableState(signal.Interactable); });
        Listen<MainScreenSignals::UnlockOnlyGroups>([this](const auto& signal) {
            _view->ChangeInteractableState(signal.IsLive(MainScreenSignals::ScreenGroup::StatusBar));
        });
        // The sense is reversed here: IsBlocked = true makes the bar non-interactable.
        Listen<QuestSignals::UIBlocking>(
            [this](const auto& signal) { _view->ChangeInteractableState(!signal.IsBlocked); });
        Listen<StoryScreenSignals::ChangeActiveState>(
            [this](const auto& signal) { _view->ChangeActiveState(signal.IsActive); });
    }

    // Tickets and energy exclude each other: a Special story shows tickets, any other type shows
    // energy. The type is read anew at each show, so a changed story is picked up. The choice is
    // made before ShowView because the view's WhenShown may still turn the energy off when the
    // energy service is disabled.
    void OnShow() {
        const bool isSpecial = _roadmapProgress->StoryType() == Core::Data::StoryType::Special;
        _view->TicketsView()->SetActive(isSpecial);
        _view->EnergyView()->SetActive(!isSpecial);
        ShowView();
    }

    void OnHide() { _view->Hide(); }

    void UpdateCoinsButton() { _view->CoinView()->UpdateButtonInteractable(_shopConfig->IsShopEnabled()); }

    // The dot is optional in the view, hence the check. It is lit while at least one avatar is
    // still unchecked.
    void UpdateAvatarDot() {
        if (const Handle<Image> dot = _view->NotificationImage())
            dot->GetNode().SetActive(!_avatarNotification->AllAvatarsIsCheck());
    }

    // Runs at start and after each check of the active reward. When pack offers may not be shown,
    // it clears the mark and returns early, so the unlock is not tracked either.
    void MarkDailyReward() {
        if (!_shopConfig->CanShowPackOffers()) {
            _view->CoinView()->RemoveNotificationImage();
            return;
        }
        _dailyShopRewardAnalytics->TrackDailyRewardUnlocked();
        _view->CoinView()->MarkNotificationAvailable(_dailyShopReward->HaveAvailableReward());
    }

    // Sets the mark to true outright, without asking HaveAvailableReward as MarkDailyReward does,
    // and tracks nothing. The pack offer condition still comes first.
    void MarkDailyRewardExpired() {
        if (_shopConfig->CanShowPackOffers())
            _view->CoinView()->MarkNotificationAvailable(true);
        else
            _view->CoinView()->RemoveNotificationImage();
    }

    // The opening is tracked before the shop appears, with the same source and open type that the
    // shop receives, so keep them shared. The purchase step waits for ShowShop because it works on
    // its result.
    Task<> OpenShop() {
        constexpr auto source = Data::AnalyticsConst::MAIN_SCREEN_COINS;
        constexpr auto openType = Services::AnalyticsOpenType::SelfOpened;
        _analyticsService->TrackShopOpened(openType, source, _contextAnalytics->GetProgressContext());
        const ShopResult result = co_await _shopViewController->ShowShop({}, source, openType, true);
        co_await _storeOpenRule->ShowPurchaseTransaction(result);
    }

    Inject<SignalBus> _signalBus;
    Inject<IHealthProgress> _healthProgress;
    Inject<ICoinProgress> _coinProgress;
    Inject<IEnergyProgress> _energyProgress;
    Inject<ITicketsProgress> _ticketsProgress;
    Inject<::Mahjong::API::IMahjongLevelProgress> _levelProgress;
    Inject<IStoryRoadmapProgressProvider> _roadmapProgress;
    Inject<Features::Player::IAvatarNotification> _avatarNotification;
    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<Services::IContextAnalytics> _contextAnalytics;
    Inject<Core::Solo::ISoloThread> _soloThread;
    Inject<IShopConfig> _shopConfig;
    Inject<IDailyShopReward> _dailyShopReward;
    Inject<IDailyShopRewardAnalytics> _dailyShopRewardAnalytics;
    Inject<Core::StoreOpenRule> _storeOpenRule;
    Inject<ShopControllerFactory> _shopControllerFactory;

    // Members are initialised in order of declaration, so this line must stay below
    // _shopControllerFactory, which it calls.
    Ref<ShopViewController> _shopViewController = _shopControllerFactory->Create();
    HealthViewReactiveModel _hearts;
    /// These end with the flow; the hearts and the level are followed until `Dispose`.
    DisposableGroup _flowSubscriptions;
};

REGISTER_VIEW(IStatusBarWidgetView, Widget, StatusBarWidgetController);

}
