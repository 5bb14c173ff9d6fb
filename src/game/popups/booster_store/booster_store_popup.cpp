/*
 * Shows one booster with its price, waits for a single answer and sells the booster when the
 * answer is to buy. The controller fills the view before it appears, listens to the buttons once
 * it is shown, and waits on _playerInput, which the first tap completes. Buy() then either takes
 * the coins and adds the booster, or leaves word in the input that the coins were lacking, for the
 * opener to read through CanShowStore().
 */
#include "game/popups/booster_store/booster_store_popup.h"

#include "core/services/localization.h"
#include "core/ui/price_refusal.h"
#include "core/views/popup_animator.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "game/popups/coin_payment.h"
#include "game/screens/components/button_feedback.h"
#include "puzzle/api/booster_config.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/remote_config.h"

namespace Pelagrin::Game::Popups {

class BoosterStorePopupView final : public PopupView<IBoosterStorePopupView> {
public:
    void Initialize(std::string title, std::string description, std::string price, const Sprite& icon,
                    const Sprite& shine) override {
        _titleText->SetText(std::move(title));
        _descriptionText->SetText(std::move(description));
        _priceText->SetText(std::move(price));
        _iconImage->Sprite = icon;
        _iconImageShine->Sprite = shine;
    }
    Task<> RefusePrice() override { return _buyButton->GetComponent<Core::UiKit::PriceRefusal>()->Play(); }

private:
    void WhenCreated() override {
        // No feedback from the buttons themselves, since Answer() in the controller gives it;
        // otherwise a tap would be felt twice.
        Forward(_buyButton, OnBuyButtonClicked, TapFeedback::None);
        Forward(CloseButton(), OnCloseButtonClicked, TapFeedback::None);
    }
    Task<> PlayShow(CancellationToken token) override {
        return WhenAll(PopupViewBase::PlayShow(std::move(token)), _popupAnimator->Show());
    }

    Handle<Image> _iconImage;
    Handle<Image> _iconImageShine;
    Handle<Text> _titleText;
    Handle<Text> _priceText;
    Handle<Text> _descriptionText;
    Handle<Button> _buyButton;
    Handle<PopupAnimatorWithIdle> _popupAnimator;

    FIELDS_AFTER(PopupViewBase, _iconImage, _iconImageShine, _titleText, _priceText, _descriptionText, _buyButton,
                 _popupAnimator);
};

class BoosterStorePopupViewController final : public PopupController<IBoosterStorePopupView> {
public:
    static constexpr const char* BUY_PLACE = "mahjong_booster_shop";

    Task<> StartFlow() override {
        Initialize();
        co_await ShowView();
        // The popup may have been taken away while ShowView() was awaited, and then there are no
        // buttons to listen to.
        if (!_view)
            co_return;
        // Only now: a second tap on the empty booster must not buy one.
        _view->OnBuyButtonClicked.Subscribe(this, [this] { Answer(true); });
        _view->OnCloseButtonClicked.Subscribe(this, [this] { Answer(false); });
        if (co_await _playerInput)
            co_await Buy();
    }
    /// It vanishes at once, so that the player is back at the board.
    Task<> StopFlow() override { return {}; }

private:
    void Initialize() {
        // The popup must still open, and so be closable, for a booster that the collection lacks.
        const Mahjong::API::BoosterConfig* listed = _boosterMetaProvider->Get(_input->BoosterType);
        const Mahjong::API::BoosterConfig config = listed ? *listed : Mahjong::API::BoosterConfig{};
        _view->Initialize(_localization->Localize(config.TitleKey), _localization->Localize(config.DescriptionKey),
                          std::to_string(Price()), config.StoreIcon, config.StoreIconShine);
    }
    // TrySet() keeps the first answer, so a buy tap followed by a close tap still buys, and two
    // buy taps buy one booster.
    void Answer(bool buy) {
        _feedback.Tap();
        _playerInput.TrySet(buy);
    }
    // With a price of 100 and 80 coins the flag becomes true and the refusal plays; with 100 coins
    // it becomes false and the sale goes through. The flag is written both ways, so an input used
    // before carries no old answer.
    Task<> Buy() {
        _input->NeedShowStore(!_payment.CanAfford(Price()));
        if (_input->CanShowStore())
            return _view->RefusePrice();
        // Nothing is awaited between these two calls, so no other task can run between taking the
        // coins and adding the booster.
        _payment.Pay(Price(), BUY_PLACE);
        _boosterProgress->AddBoosterCount(_input->BoosterType, 1, BUY_PLACE);
        return {};
    }
    int Price() const { return _mahjongConfigService->GetInternalBoosterPrice(_input->BoosterType); }

    Inject<Core::Services::ILocalization> _localization;
    Inject<Mahjong::API::IBoosterProgress> _boosterProgress;
    Inject<Mahjong::API::IBoosterMetaProvider> _boosterMetaProvider;
    Inject<Mahjong::API::IMahjongConfigService> _mahjongConfigService;
    CoinPayment _payment;
    Screens::Components::ButtonFeedback _feedback;
    CompletionSource<bool> _playerInput;
};

REGISTER_TYPE(BoosterStorePopupView);
REGISTER_VIEW(IBoosterStorePopupView, Popup, BoosterStorePopupViewController);

}
