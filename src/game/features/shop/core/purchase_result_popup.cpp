/*
 * Shows two popups: one tells how a purchase ended, the other asks whether to buy. In both, the
 * view fills its texts and pictures from the input when shown and forwards its buttons as events,
 * and the controller listens to those events and closes the popup. The store dialog gives its
 * answer back through the input. The registrations at the end tie each view interface to its
 * controller.
 */
#include "game/features/shop/purchase_result_popup.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "engine/ui/graphic.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::Shop {

using Core::SoundSystem::UISoundType;

namespace {

constexpr const char* BoughtKey = "ui/shopwindow/11";

// What one result shows and plays. Cross is kept apart from Success because NoConnection uses the
// failed sprite without the cross.
struct Looks {
    bool Success;
    bool Cross;
    const char* Title;
    const char* Description;
    UISoundType Sound;
};

Looks LooksOf(PurchaseResultViewType type) {
    switch (type) {
    case PurchaseResultViewType::Succeeded:
        return {true, false, "ui/shopwindow/05", "ui/shopwindow/06", UISoundType::PopupInfoOpen};
    case PurchaseResultViewType::Failed:
        return {false, true, "ui/shopwindow/03", "ui/shopwindow/04", UISoundType::PopupNegativeOpen};
    case PurchaseResultViewType::Cancelled:
        return {false, true, "ui/shopwindow/01", "ui/shopwindow/02", UISoundType::PopupSwoosh};
    // Shares sprite and texts with Succeeded; only the sound differs.
    case PurchaseResultViewType::Delayed:
        return {true, false, "ui/shopwindow/05", "ui/shopwindow/06", UISoundType::PopupSwoosh};
    case PurchaseResultViewType::NoConnection:
        return {false, false, "ui/text/35", "ui/text/36", UISoundType::PopupNegativeOpen};
    // None ends up here too. The controller keeps it away by finishing before the view is shown.
    default:
        throw std::out_of_range("type");
    }
}

}

class PurchaseResultPopupView final : public PopupView<IPurchaseResultPopupView> {
    void WhenCreated() override {
        Forward(_okButton, OnComplete);
        // Closing the popup raises the same event as the button, so the controller needs a single
        // subscription.
        ForwardClose(OnComplete);
    }
    void WhenShown() override {
        const Looks looks = LooksOf(_input->Result);
        _popupImage->Sprite = looks.Success ? _successSprite : _failedSprite;
        _crossImage->GetNode().SetActive(looks.Cross);
        _headerText->SetText(_localization->Localize(looks.Title));
        // The text that names the bought goods needs both a success look and a filled Bought. A
        // failure shows its own description even when Bought is set.
        _descriptionText->SetText(looks.Success && !_input->Bought.empty()
                                      ? Format(_localization->Localize(BoughtKey), _input->Bought)
                                      : _localization->Localize(looks.Description));
        _soundService->PlaySound(looks.Sound);
    }

    Handle<Button> _okButton;
    Handle<Text> _headerText;
    Handle<Text> _descriptionText;
    Handle<Image> _popupImage;
    Handle<Image> _crossImage;
    Sprite _successSprite;
    Sprite _failedSprite;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS_AFTER(PopupViewBase, _okButton, _headerText, _descriptionText, _popupImage, _crossImage, _successSprite,
                 _failedSprite);
};

class PurchaseResultPopupViewController final : public PopupController<IPurchaseResultPopupView> {
public:
    Task<> StartFlow() override {
        // Nothing to report, so the flow ends at once without a popup.
        if (_input->Result == PurchaseResultViewType::None)
            return {};
        return Run();
    }

private:
    Task<> Run() {
        co_await ShowView();
        _view->OnComplete.Subscribe(this, [this] { Close(); });
        // Keeps the flow running after the popup has appeared, until it is closed.
        co_await _closed;
    }
};

class StoreDialogView final : public PopupView<IStoreDialogView> {
    void WhenCreated() override {
        Forward(_buyButton, OnBuy);
        ForwardClose(OnCancel);
    }
    void WhenShown() override {
        _titleText->SetText(_input->Title);
        _priceText->SetText(_input->Price);
        // An empty name skips the lookup, and a name that yields no sprite leaves the image as it
        // was.
        if (const Sprite picture = _input->Picture.empty() ? Sprite() : Sprite::Find(_input->Picture))
            _picture->Sprite = picture;
    }

    Handle<Button> _buyButton;
    Handle<Text> _titleText;
    Handle<Text> _priceText;
    Handle<Image> _picture;

    FIELDS_AFTER(PopupViewBase, _buyButton, _titleText, _priceText, _picture);
};

class StoreDialogController final : public PopupController<IStoreDialogView> {
public:
    Task<> StartFlow() override {
        // Both answers are hooked up before the base flow starts.
        _view->OnBuy.Subscribe(this, [this] { Answer(true); });
        _view->OnCancel.Subscribe(this, [this] { Answer(false); });
        return PopupController::StartFlow();
    }

private:
    void Answer(bool bought) {
        // Written before Close, so that whoever waits for the popup to end finds the answer in the
        // input.
        _input->Bought = bought;
        Close();
    }
};

REGISTER_TYPE(PurchaseResultPopupView);
REGISTER_VIEW(IPurchaseResultPopupView, Popup, PurchaseResultPopupViewController);
REGISTER_TYPE(StoreDialogView);
REGISTER_VIEW(IStoreDialogView, Popup, StoreDialogController);

}
