/*
 * Shows the popup that sells a period without advertisements and carries the purchase through.
 * ShowNoAdsOffer creates the view, picks the deal and fills the popup through Setup, then
 * alternates between waiting for an answer and running the purchase flow until there is a result
 * to return. The view only reports answers and switches between two looks, a buy button or a
 * countdown, by the state of INoAdsService.
 */
#include "game/features/shop/features/no_ads/no_ads_offer.h"
#include "game/features/shop/deal_looks.h"
#include "game/features/shop/offer_popup_view.h"

#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/utilities/observable_timer.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_animator.h"
#include "engine/clips/animation.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/shop/no_ads_service.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/services/analytics/analytics_service.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Shop {

using Core::ResourceSystem::ResourceType;
using Core::SoundSystem::UISoundType;

class NoAdsOfferView final : public OfferPopupView, public INoAdsOfferView {
public:
    Task<bool> AwaitPlayerInput() override { return NextAnswer(); }

    void Setup(Ref<DealViewData> noAdsOffer) override {
        _noAdsData = noAdsOffer;
        ShowLoader(false);
        WireAnswers({_closeButton, _exitButton}, _buyButton);
        // The price text that came with the deal wins; DefaultPrice is formatted only when that
        // text is empty.
        _priceText->SetText(noAdsOffer->Price.PriceText.empty() ? PriceText(noAdsOffer->DefaultPrice)
                                                                : noAdsOffer->Price.PriceText);
        // Only days and coins have a place in this popup. A reward of another kind is passed over,
        // and a text whose reward is missing keeps what it showed before.
        for (const Core::Data::RewardViewData& reward : noAdsOffer->Rewards) {
            if (reward.Id == ResourceType::NoAds)
                _daysText->SetText(std::to_string(reward.Amount) + " " + _localization->Localize("ui/noads/02"));
            else if (reward.Id == ResourceType::Coins)
                _coinsCountText->SetText(std::to_string(reward.Amount));
        }
        SetupOfferTimer();
    }

    void ShowLoader(bool value) override {
        if (_closeButtonOutline)
            _closeButtonOutline->SetEnabled(!value);
        if (_closeButton)
            _closeButton->GetNode().SetActive(!value);
        if (_loader)
            _loader->SetActive(value);
    }

    void ClosePopup() override {
        _playerInput.TrySet(false);
        _timer->Dispose();
        Hide();
    }

private:
    void SetupOfferTimer() {
        SetupViewType(_noAdsService->IsActive());
        _timer->Setup(_noAdsService->PeriodBeforeExpire(), _localization.Get(), false);
        _timer->OnTimerExpired.Unsubscribe(this);
        _timer->OnTimerExpired.Subscribe(this, &NoAdsOfferView::OnTimerExpired);
    }
    void SetupViewType(bool isTimerActive) {
        // The countdown and the buy button exclude each other: while a period runs, another can't
        // be bought from here, and the additional reward is hidden along with the button.
        _timer->GetNode().SetActive(isTimerActive);
        _buyButton->GetNode().SetActive(!isTimerActive);
        if (_additionalRewardContainer)
            _additionalRewardContainer->SetActive(!isTimerActive);
    }
    // The popup may be open when the period ends. The buy button returns first, then the service
    // is asked to update its own state.
    void OnTimerExpired() {
        SetupViewType(false);
        _noAdsService->ForceUpdateOnTimerExpired(true);
    }

    Handle<Button> _closeButton;
    Handle<Button> _exitButton;
    Handle<Button> _buyButton;
    Handle<Image> _closeButtonOutline;
    Handle<Node> _loader;
    Handle<Text> _coinsCountText;
    Handle<Text> _daysText;
    Handle<Text> _priceText;
    Handle<Node> _additionalRewardContainer;
    Handle<Utilities::ObservableTimer> _timer;
    Inject<Core::Services::ILocalization> _localization;
    Inject<INoAdsService> _noAdsService;
    Ref<DealViewData> _noAdsData;

    FIELDS(_closeButton, _exitButton, _buyButton, _closeButtonOutline, _loader, _coinsCountText, _daysText, _priceText,
           _additionalRewardContainer, _timer);
};

REGISTER_TYPE(NoAdsOfferView);

Task<Ref<DealViewData>> NoAdsOfferViewController::ShowNoAdsOffer(CancellationToken ct) {
    Handle<INoAdsOfferView> view = co_await _shopViewFactory->MakeNoAdsOffer();
    Ref<DealViewData> offer;
    for (const Ref<DealViewData>& deal : _shopService->Products()) {
        if (deal->IsNoAds) {
            offer = deal;
            break;
        }
    }
    // The view is made before the deal is looked up, so a missing deal has to close the popup that
    // is already there.
    if (!view || !offer) {
        if (view)
            view->ClosePopup();
        co_return nullptr;
    }
    view->Setup(offer);
    _analyticsService->TrackNoAdsOfferOpened();
    while (true) {
        if (ct.IsCancelled())
            co_return nullptr;
        if (!co_await view->AwaitPlayerInput()) {
            view->ClosePopup();
            co_return nullptr;
        }
        const PurchaseOutcome outcome = co_await _purchaseFlow->Buy(
            view, offer->DealId, {.OpenType = Services::AnalyticsOpenType::SelfOpened, .SourceWindow = SourceWindow},
            ct);
        // The purchase outlives a view that a new start of the game has taken away.
        if (!view)
            co_return outcome == PurchaseOutcome::Bought ? offer : nullptr;
        // A purchase that didn't go through leaves the popup open and returns to waiting, so the
        // player can try again or leave.
        if (outcome == PurchaseOutcome::NotBought)
            continue;
        // From here the outcome is anything but NotBought. Bought hands the deal to the caller,
        // which needs it to show the rewards; another outcome closes the popup and yields null.
        view->ClosePopup();
        co_return outcome == PurchaseOutcome::Bought ? offer : nullptr;
    }
}

}
