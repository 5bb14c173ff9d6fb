/*
 * Runs the heart refill popup from its opening to the one answer it leaves in the input.
 * StartFlow() counts the hearts, decides whether to offer an advertisement, connects the buttons
 * and then shows the view; Choose() puts a tap into _playerInput, and ShowAdResult() turns it into
 * a purchase, an advertisement or a plain exit. While an advertisement is awaited, _playerInput is
 * reset and can be answered afresh. _cancellation ends the waits when the popup stops or is
 * disposed.
 */
#include "core/data/remote/ads_config.h"
#include "core/services/ads_service.h"
#include "core/services/cooldown_service.h"
#include "core/services/norva_config_service.h"
#include "core/views/await_rewarded.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "game/data/constants.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/popups/coin_payment.h"
#include "game/popups/health_store/health_store_popup.h"
#include "game/popups/health_store/simple_coin_view.h"
#include "game/screens/components/status_bar/health_view.h"
#include "game/services/analytics/ad_analytic_service.h"
#include "puzzle/api/level_services.h"
#include "runtime/loop.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Popups {

enum class HealthPopupPlayerInput { Bought, AdsAwait, Exit };

class HealthStorePopupController final : public PopupController<IHealthStorePopupView> {
public:
    static constexpr const char* COOLDOWN_ID = "heart_refill_rewarded_id";
    // Despite its name, the place under which Buy() books the coins; the advertisement goes by
    // Placement.
    static constexpr const char* ADS_PLACE = "popup_health_refill";

    Task<> StartFlow() override {
        // Reset first, because the record may still hold the answer of an earlier showing, and
        // this one may be cancelled before it has its own.
        _input->PopupResponse = PopupResponse::Cancel;
        // Read before CanOfferAd() and TryShowSimpleCoinView(), which both go by this count.
        _input->HeartsCount = _healthProgress->GetHealthStatus(true).Hearts;
        _input->CanShowPopup = CanOfferAd();
        if (_input->CanShowPopup)
            OfferAd();
        // Connected before the view is shown, so a tap during the opening is kept in _playerInput
        // and served by ShowAdResult().
        _view->OnBuyClicked.Subscribe(this, [this] { Choose(HealthPopupPlayerInput::Bought); });
        _view->OnClosePressed.Subscribe(this, [this] { Choose(HealthPopupPlayerInput::Exit); });
        UpdateHearts();
        EveryFrame({this, &HealthStorePopupController::UpdateHearts});
        TryShowSimpleCoinView();
        co_await ShowView();
        _input->PopupResponse = co_await ShowAdResult();
    }

    Task<> StopFlow() override {
        _cancellation.Cancel();
        return PopupController::StopFlow();
    }

    void Dispose() override {
        if (_viewService->IsCreatedOrShown<ISimpleCoinView>())
            _viewService->HideView<ISimpleCoinView>();
        _cancellation.Cancel();
        PopupController::Dispose();
    }

private:
    static constexpr const char* Placement = Data::AdConst::AD_REWARDED_HEART_REFILL;
    /// Counted from 0.
    static constexpr int FirstLevelWithAd = 6;

    bool CanOfferAd() {
        const auto& config = _configService->GetAdsConfig();
        // Makes sure that the entry exists before HasCounter() asks about it.
        _cooldownService->GetOrCreateCooldownData(COOLDOWN_ID, config.HeartRefillCooldown, config.HeartRefillCounter);
        const int level = _sequenceManager->GetProgressObject(Mahjong::API::SequenceBranch::Main)->LevelID();
        // With no heart and HasCounter() true, a LevelID() of 5 gives no offer and 6, the seventh
        // level, does.
        return level >= FirstLevelWithAd && _input->HeartsCount < 1 && _cooldownService->HasCounter(COOLDOWN_ID);
    }

    void OfferAd() {
        _adAnalyticService->TrackRewardOffer(Placement);
        AnimateRewardStatus(_view->GetRewardBadge(), _adsService, Placement, _cancellation.Token());
        _view->OnAdClicked.Subscribe(this, [this] { Choose(HealthPopupPlayerInput::AdsAwait); });
        // The offer is for a player with no heart.
        _healthProgress->OnHealthIncreased.Subscribe(this, [this] { Choose(HealthPopupPlayerInput::Exit); });
    }

    void Choose(HealthPopupPlayerInput choice) { _playerInput.TrySet(choice); }

    void UpdateHearts() {
        if (_view)
            _view->HealthView()->UpdateHealthData(Screens::Components::MakeHealthViewModel(_healthProgress, false));
    }

    void TryShowSimpleCoinView() {
        if (_input->HeartsCount < Features::ProgressSystem::Health::MAX_HEALTH &&
            !_viewService->IsCreatedOrShown<ISimpleCoinView>())
            _viewService->Show<ISimpleCoinView>();
    }

    Task<PopupResponse> ShowAdResult() {
        HealthPopupPlayerInput choice = co_await WithCancellation(_playerInput.GetTask(), _cancellation.Token());
        // A tap on the advertisement is no more than a wish: the wait may end in another choice,
        // so the result is tested anew below.
        if (choice == HealthPopupPlayerInput::AdsAwait)
            choice = co_await AwaitAdOrOtherChoice();
        if (choice == HealthPopupPlayerInput::AdsAwait)
            co_return co_await ShowAd();
        if (choice == HealthPopupPlayerInput::Bought)
            co_return co_await Buy();
        co_return PopupResponse::Cancel;
    }

    /// An advertisement may never come, so the player can still buy or close until it starts.
    Task<HealthPopupPlayerInput> AwaitAdOrOtherChoice() {
        // A further tap on the advertisement must not end the wait, and the reset lets a purchase
        // or an exit be chosen after the first tap.
        _view->OnAdClicked.Unsubscribe(this);
        _playerInput.Reset();
        while (true) {
            co_await NextFrame(_cancellation.Token());
            // The player's choice is looked at before the advertisement, so it wins when both are
            // there in the same frame.
            if (_playerInput.IsDone())
                co_return co_await _playerInput;
            if (_adsService->IsRewardedAvailable(Placement))
                co_return HealthPopupPlayerInput::AdsAwait;
            _view->GetRewardBadge()->SetStatus(BadgeStatus::Loading);
        }
    }

    Task<PopupResponse> ShowAd() {
        _view->GetRewardBadge()->SetStatus(BadgeStatus::Default);
        // Without a reward, no heart is given and the cooldown is not marked as used.
        if (!co_await _adsService->ShowRewarded(Placement))
            co_return PopupResponse::AdsAwait;
        // _playerInput is not read again from here, so the exit that OfferAd() ties to a gained
        // heart cannot replace this answer.
        _healthProgress->AddHealth();
        _cooldownService->MarkUsed(COOLDOWN_ID);
        // The flight is not awaited; the answer goes out without it.
        if (_input->NeedHeartAnimation && _viewService->IsShown<Screens::Components::IStatusBarWidgetView>())
            FlyHeart();
        co_return PopupResponse::AdsCompleted;
    }

    Task<> FlyHeart() {
        if (const auto flight = co_await _shopViewFactory->MakeHealthFlight())
            co_await flight->Setup();
    }

    Task<PopupResponse> Buy() {
        if (!_payment.CanAfford(_input->Price)) {
            // The opener gets `ShopAwait` after the refusal has played.
            co_await _view->RefusePrice();
            co_return PopupResponse::ShopAwait;
        }
        // Hearts and coins change without a wait in between, as Pay() asks.
        _healthProgress->MakeFull(Core::Data::HeartsRestoreType::Shop);
        _payment.Pay(_input->Price, ADS_PLACE);
        co_return PopupResponse::Purchased;
    }

    Inject<Features::ProgressSystem::IHealthProgress> _healthProgress;
    Inject<Mahjong::API::IMahjongSequenceManager> _sequenceManager;
    Inject<Core::Services::IAdsService> _adsService;
    Inject<Core::Services::ICooldownService> _cooldownService;
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Services::AdAnalyticService> _adAnalyticService;
    Inject<Features::Shop::IShopViewFactory> _shopViewFactory;
    Inject<IViewService> _viewService;
    CoinPayment _payment;
    CompletionSource<HealthPopupPlayerInput> _playerInput;
    CancellationSource _cancellation;
};

REGISTER_VIEW(IHealthStorePopupView, Popup, HealthStorePopupController);

}
