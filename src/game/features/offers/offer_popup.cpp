/*
 * Runs an offer's popup from showing it to the purchase. The view base presents the deals, turns
 * the first button press into one answer and writes it to the model, which the opener can read.
 * The flow puts a fade on screen, waits for the popup or for its own closing, and passes a chosen
 * deal to the purchase flow. Apart from that, the view bends its title along curves after every
 * frame's update.
 */
#include "game/features/offers/offer_popup.h"

#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/utilities/localization_utility.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "runtime/loop.h"

#include <cmath>
#include <numbers>

namespace Pelagrin::Game::Features::Offers {

namespace {

// The midpoint of two opposite corners is the centre, so the character grows in place: at 1.2, a
// corner 10 away moves to 12.
void Scale(std::array<Vec3, 4>& corners, float scale) {
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    for (Vec3& corner : corners)
        corner = centre + (corner - centre) * scale;
}

// Turns around the character's own centre and leaves depth alone. At 90 degrees an offset of (1,
// 0) becomes (0, 1), so positive angles take x towards y.
void Turn(std::array<Vec3, 4>& corners, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    for (Vec3& corner : corners) {
        const Vec3 offset = corner - centre;
        corner = centre + Vec3(offset.x * cosine - offset.y * sine, offset.x * sine + offset.y * cosine, offset.z);
    }
}

}

Task<> OfferPopupViewBase::PresentAndAwait(Ref<OfferBaseViewModel> model, CancellationToken token) {
    _model = model;
    // A new source for each showing, made before the popup appears, so a press during the opening
    // already counts and an old answer cannot leak in. The model is set first because `WhenShown`
    // draws from it.
    _playerInputCompletionSource = {};
    const CompletionSource<OfferAnswer> answer = _playerInputCompletionSource;
    co_await Present(std::move(token));
    model->PlayerInput = co_await answer;
}

// Only the first answer of a showing counts; further presses change nothing.
void OfferPopupViewBase::Answer(OfferAnswer answer) {
    _playerInputCompletionSource.TrySet(std::move(answer));
}

void OfferPopupViewBase::WhenCreated() {
    for (const Handle<Text>& front : {_title, _titleSecondLine})
        if (front)
            front->Outline = _titleOutlineColor;
    if (_titleShadowColor)
        for (const Handle<Text>& shadow : {_titleShadow, _titleShadowSecondLine})
            if (shadow) {
                shadow->Color = *_titleShadowColor;
                shadow->Outline = *_titleShadowColor;
            }
    // The close button and the background give the same answer.
    for (const Handle<Button>& close : {CloseButton(), BackgroundButton()})
        if (close)
            Forward(close, {this, [this] { Answer({.Close = true}); }});
    if (_offersGroupView)
        for (const Handle<OfferElementView>& offer : _offersGroupView->Offers())
            if (offer && offer->BuyButton())
                Forward(offer->BuyButton(), {this, [this, offer] {
                                                 if (offer)
                                                     Answer({.Close = false, .DealId = offer->DealId()});
                                             }});
}

void OfferPopupViewBase::WhenShown() {
    // Hidden until `ShowTimer` is called, so an offer without a timer shows no empty plate.
    if (_timerPlate)
        _timerPlate->SetActive(false);
    if (_offersGroupView && _model)
        _offersGroupView->Init(_model->OffersViewData, _localization.Get());
}

Task<> OfferPopupViewBase::PlayHide(CancellationToken token) {
    // A popup closed from outside answers no more; its flow has ended already.
    _playerInputCompletionSource.TryCancel();
    return PopupViewBase::PlayHide(std::move(token));
}

void OfferPopupViewBase::ShowTimer(TimeSpan remaining) {
    if (_timerPlate)
        _timerPlate->SetActive(true);
    if (_timerText)
        _timerText->SetText(Core::Utilities::LocalizationUtility::GetNormalizedTimer(remaining, _localization.Get()));
}

void OfferPopupViewBase::ShowLoader(bool show) {
    if (_loader)
        _loader->SetActive(show);
}

// An empty second line leaves its texts as they were. The title is bent at once, so the new words
// do not wait for the next `LateUpdate`.
void OfferPopupViewBase::LocalizeTitle(const std::string& first, const std::string& second) {
    for (const Handle<Text>& text : {_title, _titleShadow, _titleOutlineWhite})
        if (text)
            text->SetText(first);
    if (!second.empty())
        for (const Handle<Text>& text : {_titleSecondLine, _titleShadowSecondLine, _titleOutlineWhiteSecondLine})
            if (text)
                text->SetText(second);
    BendTitle();
}

void OfferPopupViewBase::LateUpdate() {
    BendTitle();
}

// Each pass starts from rebuilt layouts, so turns and shifts do not add up from frame to frame.
// The title leads: its first line sets how many characters bend, and its visible characters decide
// which are moved in the other layers.
void OfferPopupViewBase::BendTitle() {
    if (!_title)
        return;
    const TextLayout& front = _title->RebuildLayout();
    const int length = static_cast<int>(std::ranges::count(front.Characters, 0, &PlacedCharacter::Line));
    const float firstTurn = _rotationCurveText.Evaluate(0);
    for (const Handle<Text>& layer : {_title, _titleShadow, _titleOutlineWhite}) {
        if (!layer)
            continue;
        TextLayout& layout = layer == _title ? _title->Layout() : layer->RebuildLayout();
        // A layer may hold fewer characters than the title's first line, so the count is capped to
        // stay within it.
        const int count = std::min(length, static_cast<int>(layout.Characters.size()));
        for (int i = 0; i < count; ++i) {
            if (!front.Characters[i].IsVisible())
                continue;
            auto& corners = layout.Characters[i].Corners;
            // Position along the line from 0 to 1: five characters give 0, 0.25, 0.5, 0.75 and 1.
            // A single one takes 0, which avoids dividing by zero.
            const float t = length == 1 ? 0 : std::clamp(static_cast<float>(i) / (length - 1), 0.f, 1.f);
            const float turn = _rotationCurveText.Evaluate(t);
            // The share of the first character's turn, whatever the direction: with a first turn
            // of 10, a turn of -5 gives 0.5 and lowers the character by half of
            // `_characterOffsetY`. An unturned first character means no lowering.
            const float lowered = firstTurn == 0 ? 0 : std::clamp(std::abs(turn / firstTurn), 0.f, 1.f);
            if (layer == _titleOutlineWhite)
                Scale(corners, _whiteOutlineScale);
            Turn(corners, turn);
            // Spreads characters sideways from the middle one: with five, the steps run from -2 to
            // 2; with four, from -2 to 1.
            const Vec3 move(_characterOffsetX * static_cast<float>(i - length / 2),
                            _offsetCurveText.Evaluate(t) - lowered * _characterOffsetY, 0);
            for (Vec3& corner : corners)
                corner += move;
        }
    }
    // The second line stays straight; only its white outline is resized.
    if (_titleOutlineWhiteSecondLine)
        for (PlacedCharacter& character : _titleOutlineWhiteSecondLine->RebuildLayout().Characters)
            if (character.IsVisible())
                Scale(character.Corners, _whiteOutlineScaleSecondLine);
}

// True when the view ended by itself, false when the wait was cancelled, as `Close` does. The fade
// goes up on the first call only, so waiting again after a purchase attempt does not stack
// another.
Task<bool> OfferPopupFlow::AwaitAnswer(Task<> viewShown) {
    if (!std::exchange(_faded, true))
        _viewService->Show<Popups::IScreenFadePopup>(
            Make<Popups::ScreenFadePopupInput>(0.2f, 0.2f, 0.f, true, Ease::InOutSine));
    co_return !co_await SuppressCancellation(WithCancellation(std::move(viewShown), _closing.Token()));
}

Task<OfferPurchase> OfferPopupFlow::Buy(std::string dealId, Callback<bool> showLoader) {
    _showLoader = std::move(showLoader);
    const Shop::PurchaseOutcome outcome = co_await _purchaseFlow->Buy(
        this, dealId,
        {.OpenType = Services::AnalyticsOpenType::ForceOpened, .SourceWindow = _sourceWindow, .SettlesCoupon = false});
    // Any outcome other than Bought gives an empty purchase without a deal id.
    co_return outcome == Shop::PurchaseOutcome::Bought ? OfferPurchase{true, dealId} : OfferPurchase{};
}

// Ends the wait in `AwaitAnswer`; the fade stays up until `End`.
void OfferPopupFlow::Close() {
    _closing.Cancel();
}

// Takes the fade down only if this flow put it up, so a second call does nothing and a later
// `AwaitAnswer` may show it again.
void OfferPopupFlow::End() {
    if (std::exchange(_faded, false))
        _viewService->HideView<Popups::IScreenFadePopup>();
}

}
