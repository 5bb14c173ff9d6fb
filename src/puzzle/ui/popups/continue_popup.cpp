/*
 * Runs the offer to continue a lost level. The controller works out a price, fills the view and
 * then waits on one completion source, which a purchase, a rewarded ad or the exit button
 * resolves. The view turns presses into events and can be hidden and shown again without losing
 * its subscriptions. A purchase that fails leads to the shop and back to the same popup, so the
 * wait simply goes on.
 */
#include "puzzle/ui/popups/continue_popup.h"

#include "core/services/ads_service.h"
#include "core/services/ftue_config_service.h"
#include "core/sound/sound_service.h"
#include "core/ui/price_refusal.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_animator.h"
#include "core/views/reward_badge.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "puzzle/api/register.h"
#include "puzzle/api/remote_config.h"
#include "puzzle/ui/info_blocks/info_block_switcher.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(ContinuePopupView);

namespace {

constexpr const char* PLACE = "Continue Popup";

/// What paying would undo.
InfoBlockKeys RemedyFor(MahjongLoseReason reason) {
    switch (reason) {
    case MahjongLoseReason::OutOfSpace:
        return {"return_chips"};
    case MahjongLoseReason::TimeOut:
        return {"timer_out"};
    // Any other reason asks for no block by key.
    default:
        return {};
    }
}

}

void ContinuePopupView::Setup(Ref<SessionResult> sessionResult, int price, bool showRewardButton) {
    _price->SetText(std::to_string(price));
    _rewardContainer->SetActive(showRewardButton);
    // Exit first spends its presses on the stakes not yet shown, while the buy button raises its
    // event at once.
    ForwardAfterBlocks(_closeButton, OnExit);
    Forward(_buyButton, OnContinue);
    // Subscribed directly rather than through Forward, so OnAdsButton has to give its own sound
    // and vibration.
    _rewardButton->OnClick.Subscribe(this, &ContinuePopupView::OnAdsButton);
    Open(*sessionResult, RemedyFor(sessionResult->LoseReason), {"hearts"});
}

void ContinuePopupView::LoadAdStatus() {
    _adLoadingButtonVisual->SetStatus(Core::ViewSystem::BadgeStatus::Loading);
}

void ContinuePopupView::TurnState(bool state) {
    if (state)
        _animator->Show();
    else
        _animator->Hide();
}

Task<> ContinuePopupView::RefusePrice() {
    return _buyButton->GetComponent<Core::UiKit::PriceRefusal>()->Play();
}

// Switches sight and raycasts together, so a hidden popup takes no presses from what is shown in
// its place.
void ContinuePopupView::SetPresent(bool present) {
    SetVisibility(present);
    SetBlocksRaycast(present);
}

void ContinuePopupView::OnAdsButton() {
    _soundService->PlaySound(UISoundType::TapAnyButton);
    _vibrate->VibrateDouble();
    OnUseAd.Invoke();
}

// The initialisers read _responseProvider, so it must stay declared ahead of both requests in the
// class.
ContinuePopupController::ContinuePopupController(Handle<IContinuePopupView> view)
    : _continuePopupView(std::move(view)), _comebackOfferRequest(_responseProvider->Get<IComebackOfferRequest>()),
      _coinsRequest(_responseProvider->Get<IMahjongShowCoinsRequest>()) {}

Task<bool> ContinuePopupController::Request(Ref<SessionResult> sessionResult, CancellationToken ct) {
    _gameModeType = sessionResult->Payload->MahjongLevel->GameMode;
    _price = _gameModeType == GameModeType::MoneyCollecting ? _ftueConfigService->CountLossMoneyLevel()
                                                            : _mahjongConfig->GetLossPrice(sessionResult->ReturnOnLoss);
    _coinsRequest->Create(ct);
    _continuePopupView->Setup(sessionResult, _price, false);

    // Must come before the subscriptions and the wait, or the answer of an earlier request would
    // end this one at once.
    _inputTask.Reset();
    _continuePopupView->OnContinue.Subscribe(this, &ContinuePopupController::TryBuy);
    _continuePopupView->OnUseAd.Subscribe(this, &ContinuePopupController::ShowAd);
    _continuePopupView->OnExit.Subscribe(this, [this] {
        // Giving up while a payment is on its way would take the coins for nothing.
        if (!_buyRequested)
            _inputTask.TrySet(false);
    });
    _comebackOfferRequest->OnPurchaseProcessStarted.Subscribe(_continuePopupView.Get(), &IContinuePopupView::Hide);
    _comebackOfferRequest->OnPurchaseProcessEnded.Subscribe(_continuePopupView.Get(), &IContinuePopupView::Show);
    _comebackOfferRequest->StartFlow(_gameModeType);

    // The first answer wins, since a later TrySet on a completed source changes nothing.
    const bool continues = co_await WithCancellation(_inputTask.GetTask(), ct);

    // Removed before the closing starts, so that a late purchase event can't show or hide a view
    // that is going away.
    _comebackOfferRequest->OnPurchaseProcessStarted.Unsubscribe(_continuePopupView.Get());
    _comebackOfferRequest->OnPurchaseProcessEnded.Unsubscribe(_continuePopupView.Get());
    _comebackOfferRequest->Dispose();
    co_await _continuePopupView->Close(ct);
    _coinsRequest->Dispose();
    co_return continues;
}

Task<> ContinuePopupController::TryBuy() {
    // The exchange returns the old value: a first press reads false and goes on, a second one
    // during the payment or the shop visit reads true and stops.
    if (std::exchange(_buyRequested, true))
        co_return;
    // Clears the flag on every way out, an exception included; otherwise neither buying nor giving
    // up would work again.
    const Finally done([this] { _buyRequested = false; });
    if (co_await _responseProvider->Get<IMahjongBuyRequest>()->TryBuy(_price, PLACE))
        _inputTask.TrySet(true);
    else
        co_await VisitShop();
}

// Sets no answer itself. The refusal is awaited before hiding, as it plays on the buy button.
Task<> ContinuePopupController::VisitShop() {
    co_await _continuePopupView->RefusePrice();
    _continuePopupView->Hide();
    _coinsRequest->Hide();
    _comebackOfferRequest->Dispose();
    co_await _responseProvider->Get<IOpenShopRequest>()->OpenShop({});
    // The view can be destroyed while the shop is open, and then there is nothing to bring back.
    if (!_continuePopupView)
        co_return;
    _continuePopupView->Show();
    _continuePopupView->TurnState(true);
    _coinsRequest->Show();
    _comebackOfferRequest->StartFlow(_gameModeType);
}

// Without an available ad, or when ShowRewarded gives false, the question stays open.
Task<> ContinuePopupController::ShowAd() {
    if (!_adsService->IsRewardedAvailable(""))
        _continuePopupView->LoadAdStatus();
    else if (co_await _adsService->ShowRewarded(""))
        _inputTask.TrySet(true);
}

}
