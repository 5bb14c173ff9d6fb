/*
 * Counts down a few seconds in place of an advertisement and reports whether they ran out. The
 * view ends in CompletePopup(), from the timer with true or from the cancel button with false; the
 * controller stores that in the input and closes.
 */
#include "game/popups/fake_ads/fake_ads_popup.h"

#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Popups {

class FakeAdsPopupView final : public PopupView<IFakeAdsPopupView> {
    static constexpr float REWARDED_COUNTDOWN_VALUE = 2;
    static constexpr float INTER_COUNTDOWN_VALUE = 1;

    void WhenCreated() override {
        Forward(_cancelButton, {this, [this] { CompletePopup(false); }});
    }
    void WhenShown() override {
        // A rewarded one runs 2 seconds and can be cancelled, any other runs 1 second without the
        // button.
        float seconds = _input->IsRewarded ? REWARDED_COUNTDOWN_VALUE : INTER_COUNTDOWN_VALUE;
        _timer = After(seconds, {this, [this] { CompletePopup(true); }});
        Tweens::FillAmount(_timeBar, 1, seconds).SetEase(Ease::Linear);
        _cancelButton->GetNode().SetActive(_input->IsRewarded);
        _text->SetText(_input->IsRewarded ? "Rewarded Ads " : "Interstitial Ads");
    }
    void CompletePopup(bool value) {
        // Stopped first, so that a cancel after 1.5 of 2 seconds is not followed by a second
        // result.
        _timer.Dispose();
        OnResult.Invoke(value);
        Dispose();
    }

    Handle<Button> _cancelButton;
    Handle<Text> _text;
    Handle<Image> _timeBar;
    Subscription _timer;

    FIELDS_AFTER(PopupViewBase, _cancelButton, _text, _timeBar);
};

class FakeAdsPopupViewController final : public PopupController<IFakeAdsPopupView> {
public:
    Task<> StartFlow() override {
        // Subscribed before the popup starts, so that no result is missed.
        _view->OnResult.Subscribe(this, &FakeAdsPopupViewController::CompleteFlow);
        return PopupController::StartFlow();
    }

private:
    void CompleteFlow(bool result) {
        _input->Result = result;
        Close();
    }
};

REGISTER_TYPE(FakeAdsPopupView);
REGISTER_VIEW(IFakeAdsPopupView, Panel, FakeAdsPopupViewController);

}
