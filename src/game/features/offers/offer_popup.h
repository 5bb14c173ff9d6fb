#pragma once

#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/tween/curve.h"
#include "game/features/offers/offer_deals.h"
#include "game/features/shop/purchase_flow.h"
#include "runtime/date_time.h"

#include <optional>

namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Pelagrin::Game::Features::Shop {}

namespace Pelagrin::Game::Features::Offers {

/// What the story offers' popups share: an arched title over two layers that ring its letters (a shadow and a white
/// one), a countdown, the deal list, and one answer of the player for each showing.
class OfferPopupViewBase : public PopupViewBase {
protected:
    /// Shows the popup and stores the player's first answer in the model; later taps change nothing.
    Task<> PresentAndAwait(Ref<OfferBaseViewModel> model, CancellationToken token);
    void ShowTimer(TimeSpan remaining);
    void ShowLoader(bool show);
    /// The second line is left as it is when it is empty.
    void LocalizeTitle(const std::string& first, const std::string& second);

    void WhenCreated() override;
    void WhenShown() override;
    Task<> PlayHide(CancellationToken token) override;

    Inject<Core::Services::ILocalization> _localization;

private:
    void LateUpdate() override;
    void Answer(OfferAnswer answer);
    /// Lays the first line over its arch again: a new text or size lays the characters out straight.
    void BendTitle();

    Handle<Text> _title;
    Handle<Text> _titleSecondLine;
    Color _titleOutlineColor;
    Handle<Text> _timerText;
    /// Hidden until the countdown first reports.
    Handle<Node> _timerPlate;
    Handle<Text> _titleShadow;
    Handle<Text> _titleOutlineWhite;
    Handle<Text> _titleShadowSecondLine;
    Handle<Text> _titleOutlineWhiteSecondLine;
    /// Without it the shadows keep the template's colours.
    std::optional<Color> _titleShadowColor;
    Handle<OffersGroupView> _offersGroupView;
    /// Covers the deals while a purchase runs.
    Handle<Node> _loader;
    /// Of a first-line character's place in the line, from 0 to 1: its lift, and its turn in degrees.
    Curve _offsetCurveText = Curve::Constant(0);
    Curve _rotationCurveText = Curve::Constant(0);
    float _whiteOutlineScale = 1.3f;
    float _whiteOutlineScaleSecondLine = 1.05f;
    /// Spreads the characters from the middle, and lowers them as far as they are turned.
    float _characterOffsetX = 1.5f;
    float _characterOffsetY = 1.5f;

    Ref<OfferBaseViewModel> _model;
    CompletionSource<OfferAnswer> _playerInputCompletionSource;

    FIELDS_AFTER(PopupViewBase, _title, _titleSecondLine, _titleOutlineColor, _timerText, _timerPlate, _titleShadow,
                 _titleOutlineWhite, _titleShadowSecondLine, _titleOutlineWhiteSecondLine, _titleShadowColor,
                 _offersGroupView, _loader, _offsetCurveText, _rotationCurveText, _whiteOutlineScale,
                 _whiteOutlineScaleSecondLine, _characterOffsetX, _characterOffsetY);
};

/// `class EnergyOfferPopupView : public OfferPopupView<IEnergyOfferPopupView>`.
template <class TInterface>
class OfferPopupView : public View<TInterface, OfferPopupViewBase> {
public:
    Task<> Show(Ref<OfferBaseViewModel> model, CancellationToken token = {}) override {
        this->_input = model;
        return this->PresentAndAwait(std::move(model), std::move(token));
    }
    void UpdateTimer(TimeSpan remaining) override { this->ShowTimer(remaining); }
    void ShowPurchaseLoader(bool show) override { this->ShowLoader(show); }
};

/// What the offers' popup controllers share: the fade behind the popup, the wait for the player, the version check
/// and the purchase. A popup hidden from outside (at midnight, at the end of an event) ends its controller's flow
/// once and quietly; a purchase under way runs to its end, and the shop credits it.
class OfferPopupFlow final : public Shop::IPurchaseHost {
public:
    explicit OfferPopupFlow(std::string sourceWindow) : _sourceWindow(std::move(sourceWindow)) {}

    /// Shows the fade, and waits for the view's answer: false when the popup was closed first.
    Task<bool> AwaitAnswer(Task<> viewShown);
    /// Nothing is bought when the version check sends the game back to its start. The popup shows its loader while
    /// the store answers; the purchase's own popups open over it.
    Task<OfferPurchase> Buy(std::string dealId, Callback<bool> showLoader);
    /// The popup is closing: a wait for the player ends, and no attempt is repeated.
    void Close();
    void ShowLoader(bool value) override { _showLoader(value); }
    bool IsOpen() const override { return !_closing.IsCancelled(); }
    /// Clears the fade.
    void End();

private:
    const std::string _sourceWindow;
    CancellationSource _closing;
    Callback<bool> _showLoader;
    bool _faded = false;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Shop::PurchaseFlow> _purchaseFlow;
};

/// One opening of an offer's popup: its view answers once, and a buy answer is one purchase attempt, with the popup's
/// own loader up while the store answers. Stopped from outside, its wait for the player ends, no attempt is repeated,
/// it hides and its fade clears.
template <class TView>
class OfferPopupController : public Core::ViewSystem::ViewController<TView> {
public:
    Task<> StopFlow() override {
        if (_flow)
            _flow->Close();
        this->EndSubscriptions();
        if (this->_view)
            co_await this->_view->Hide();
        if (_flow)
            _flow->End();
    }

protected:
    /// Shows the popup: false when it was closed before it answered.
    Task<bool> AwaitAnswer(std::string sourceWindow) {
        _flow = this->template New<OfferPopupFlow>(std::move(sourceWindow));
        co_return co_await _flow->AwaitAnswer(this->_view->Show(this->_input));
    }
    /// Buys what the answer names, if it names a deal; the outcome is the input's `PurchaseOutput`.
    Task<> BuyTheAnswer() {
        const OfferAnswer answer = this->_input->PlayerInput.value_or(OfferAnswer{.Close = true});
        if (answer.Close)
            co_return;
        this->_input->PurchaseOutput =
            co_await _flow->Buy(answer.DealId, {this, [this](bool show) {
                                                    if (this->_view)
                                                        this->_view->ShowPurchaseLoader(show);
                                                }});
    }

    Ref<OfferPopupFlow> _flow;
};

}
