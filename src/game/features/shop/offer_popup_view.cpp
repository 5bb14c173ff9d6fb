/*
 * Turns button taps into one awaited answer per round and plays the popup's opening and closing.
 * `NextAnswer` must be called again for each round, because an answer completes its source for
 * good.
 */
#include "game/features/shop/offer_popup_view.h"

#include "core/views/popup_animator.h"

namespace Pelagrin::Game::Features::Shop {

using Core::SoundSystem::UISoundType;

Task<bool> OfferPopupView::NextAnswer() {
    // Drops the earlier answer; taps made before this call do not count for the new round.
    _playerInput = {};
    return _playerInput.GetTask();
}

void OfferPopupView::WireAnswers(std::initializer_list<Handle<Button>> closeButtons, const Handle<Button>& buyButton) {
    for (const Handle<Button>& close : closeButtons)
        if (close)
            close->OnClick.Subscribe(this, [this] { Answer(false); });
    buyButton->OnClick.Subscribe(this, [this] { Answer(true); });
}

void OfferPopupView::Answer(bool buy) {
    _soundService->PlaySound(UISoundType::TapAnyButton);
    _vibrate->VibrateLight();
    // The first tap decides; later ones still sound and vibrate but change nothing.
    _playerInput.TrySet(buy);
}

void OfferPopupView::WhenStarted() {
    _soundService->PlaySound(UISoundType::PopupSwoosh);
    if (const Handle<Core::ViewSystem::IPopupAnimator> animator =
            GetComponentInChildren<Core::ViewSystem::IPopupAnimator>(Search::All))
        animator->Show();
}

Task<> OfferPopupView::Hide() {
    if (const Handle<Core::ViewSystem::IPopupAnimator> animator =
            GetComponentInChildren<Core::ViewSystem::IPopupAnimator>(Search::All))
        co_await animator->Hide();
    // Without an animator the popup goes at once.
    GetNode().Destroy();
}

}
