
/*
 * Runs one showing of the starter pack, from finding the deal to flying the bought rewards. The
 * controller hides the gameplay root, fills the view, then loops: it awaits an answer, hands a yes
 * to the purchase flow, and leaves or asks again depending on the outcome. Each return after the
 * hiding brings the gameplay back first. The view turns taps into the awaited answers and is also
 * the host whose loader the purchase flow drives. It can vanish during a wait, so its handle is
 * tested again afterwards.
 */
#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/utilities/observable_timer.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_animator.h"
#include "core/views/view_holder.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "game/features/shop/deal_looks.h"
#include "game/features/shop/features/starter_pack/starter_pack.h"
#include "game/features/shop/offer_popup_view.h"
#include "game/features/shop/resource_flights.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/services/analytics/analytics_service.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

using Core::ResourceSystem::ResourceType;
using Core::SoundSystem::UISoundType;

namespace {

// The first flagged deal wins; null when there is none. The result is the shop's own object, so
// what the caller writes into it stays in the product list.
Ref<DealViewData> StarterDeal(IShopService& shop) {
    for (const Ref<DealViewData>& deal : shop.Products())
        if (deal->IsStarterPack)
            return deal;
    return nullptr;
}

}

class StarterPackView final : public OfferPopupView, public IStarterPackView {
public:
    Task<bool> AwaitPlayerInput() override { return NextAnswer(); }

    void Setup(Ref<DealViewData> deal, TimeSpan leftTime) override {
        ShowLoader(false);
        // The buy button and the price text must be set, as both are used untested; the close
        // buttons and the other labels may be absent.
        WireAnswers({_closeButton, _exitButton}, _buyButton);
        _priceText->SetText(PriceText(*deal));
        if (_stockText)
            _stockText->SetText(_localization->Localize("ui/shopoffers/counter") + " " +
                                std::to_string(deal->CurrentCounter) + "/" + std::to_string(deal->DefaultCounter));
        for (const Core::Data::RewardViewData& reward : deal->Rewards) {
            const std::string times = "x" + std::to_string(reward.Amount);
            // Fields and resources differ in name: Gloves fill `_handText` and Shuffle fills
            // `_propellerText`. Coins show the bare amount, the boosters a form such as "x3".
            switch (reward.Id) {
            case ResourceType::Coins:
                SetText(_coinsCountText, std::to_string(reward.Amount));
                break;
            case ResourceType::Bombs:
                SetText(_bombText, times);
                break;
            case ResourceType::Boomerangs:
                SetText(_boomerangText, times);
                break;
            case ResourceType::Gloves:
                SetText(_handText, times);
                break;
            case ResourceType::Shuffle:
                SetText(_propellerText, times);
                break;
            case ResourceType::FreeLives:
                // The amount counts minutes and the label hours: 120 is shown as 2, followed by
                // the localized hours text.
                SetText(_endlessLifeText,
                        std::to_string(reward.Amount / 60) + _localization->Localize("ui/timer/hours"));
                break;
            default:
                Log::Shop::Warn("The starter pack can't show a reward of {0}.", reward.Id);
                break;
            }
        }
        if (_timer) {
            // The time is clamped here too, so a negative rest starts the countdown at zero.
            _timer->Setup(leftTime < TimeSpan() ? TimeSpan() : leftTime, _localization.Get());
            _timer->OnTimerExpired.Subscribe(this, [this] { OnExpired.Invoke(); });
        }
    }

    void ShowLoader(bool value) override {
        if (_closeButton)
            _closeButton->GetNode().SetActive(!value);
        if (_loader)
            _loader->SetActive(value);
    }

    void ClosePopup() override {
        // Frees a caller that is still waiting, with a no; after an answer has been given this
        // changes nothing.
        _playerInput.TrySet(false);
        if (_timer)
            _timer->Dispose();
        // Not awaited: the caller goes on without waiting for the closing clip, and `Hide`
        // destroys the node at its end.
        Hide();
    }

private:
    static void SetText(const Handle<Text>& text, const std::string& value) {
        if (text)
            text->SetText(value);
    }

    Handle<Button> _closeButton;
    Handle<Button> _exitButton;
    Handle<Button> _buyButton;
    Handle<Node> _loader;
    Handle<Text> _priceText;
    Handle<Text> _stockText;
    Handle<Text> _coinsCountText;
    Handle<Text> _bombText;
    Handle<Text> _boomerangText;
    Handle<Text> _handText;
    Handle<Text> _propellerText;
    Handle<Text> _endlessLifeText;
    Handle<Utilities::ObservableTimer> _timer;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS(_closeButton, _exitButton, _buyButton, _loader, _priceText, _stockText, _coinsCountText, _bombText,
           _boomerangText, _handText, _propellerText, _endlessLifeText, _timer);
};

REGISTER_TYPE(StarterPackView);

void StarterPackPopupController::SetActiveGameplayRoot(bool isActive) {
    if (Handle<Node> gameplay = _viewHolder->Gameplay())
        gameplay->SetActive(isActive);
}

// Also serves when the popup is already gone: the closing is tracked and the gameplay returns even
// with a null view.
void StarterPackPopupController::Close(const Handle<IStarterPackView>& view, const std::string& productId) {
    _analyticsService->TrackOfferClosed(productId, _contextAnalytics->GetProgressContext());
    SetActiveGameplayRoot(true);
    if (view)
        view->ClosePopup();
}

// True does not mean bought: a refusal, a cancellation seen between answers and a needed reload
// return true as well. False means that nothing could be shown, that the purchase broke off, or
// that the popup vanished during it.
Task<bool> StarterPackPopupController::ShowStarterPack(Services::AnalyticsOpenType openType, CancellationToken ct) {
    const Ref<DealViewData> offer = StarterDeal(*_shopService);
    if (!offer)
        co_return false;
    const int stock = _shopConfig->GetLeftCounter(*offer);
    // Must precede `Setup`, which reads this counter for the stock text.
    offer->CurrentCounter = stock;
    const TimeSpan leftTime = _shopConfig->GetStarterPackLeftTimer();
    if (stock <= 0 || leftTime <= TimeSpan())
        co_return false;
    SetActiveGameplayRoot(false);
    Handle<IStarterPackView> view = co_await _shopViewFactory->MakeStarterPackView();
    if (!view) {
        SetActiveGameplayRoot(true);
        co_return false;
    }
    view->Setup(offer, leftTime);
    // Recorded only once the view exists, so a failed creation leaves the offer unstarted, and
    // later showings keep the first start time.
    if (!_shopConfig->IsStarterPackStarted()) {
        _shopConfig->SetStarterPackStarted();
        _shopConfig->SetStarterPackTimeStarted();
    }
    const std::string productId = offer->DealId;
    _analyticsService->TrackOfferShown(openType, productId, _contextAnalytics->GetProgressContext());
    while (true) {
        if (ct.IsCancelled()) {
            SetActiveGameplayRoot(true);
            co_return true;
        }
        // The view is tested after the wait, since a yes may come from a popup that has gone in
        // the meantime; that ends like a refusal.
        if (!co_await view->AwaitPlayerInput() || !view) {
            Close(view, productId);
            co_return true;
        }
        PurchaseOutcome outcome = PurchaseOutcome::NotBought;
        try {
            outcome = co_await _purchaseFlow->Buy(view, offer->DealId,
                                                  {.OpenType = openType, .SourceWindow = SourceWindow}, ct);
        } catch (const OperationCancelled&) {
            // The cancellation passes on to the caller, so the gameplay has to be restored here
            // first.
            SetActiveGameplayRoot(true);
            throw;
        }
        if (outcome == PurchaseOutcome::MustReload) {
            Close(view, productId);
            co_return true;
        }
        if (outcome == PurchaseOutcome::BrokenOff) {
            SetActiveGameplayRoot(true);
            if (view)
                view->ClosePopup();
            co_return false;
        }
        if (outcome == PurchaseOutcome::NotBought) {
            // A new start of the game has taken the popup away.
            if (!view) {
                SetActiveGameplayRoot(true);
                co_return false;
            }
            _analyticsService->TrackOfferClosed(productId, _contextAnalytics->GetProgressContext());
            // The popup stays open, and the next round asks for a fresh answer.
            continue;
        }
        // `stock` still holds the count from before this purchase, so 1 means that the last unit
        // has just been sold; with 3, two remain and no event is raised.
        if (stock == 1)
            OnStarterPackBuyOut.Invoke();
        _shopConfig->MarkCounterOfferAsBought(offer->DealId);
        _shopConfig->TryMarkStarterPackAsOutOfStock(*offer);
        SetActiveGameplayRoot(true);
        if (view)
            view->ClosePopup();
        // The purchase is booked and the gameplay is back by now, so a cancellation during this
        // pause costs only the flight.
        co_await Delay(0.42f, ct);
        const Handle<IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
        if (flight)
            co_await flight->Setup(offer, 0, false);
        co_return true;
    }
}

}
