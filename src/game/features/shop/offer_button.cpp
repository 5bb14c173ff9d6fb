/*
 * Gives the offer buttons their shared behaviour: taps, the entrance, and a countdown or a word
 * below the picture. The countdown and the word exclude each other, so showing one hides the
 * other.
 */
#include "game/features/shop/offer_button.h"

#include "core/services/localization.h"
#include "core/utilities/observable_timer.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"

namespace Pelagrin::Game::Features::Shop {

// `self` is this same object seen through its interface, which holds the events that this base
// class cannot reach.
void OfferButtonViewBase::Wire(IOfferButtonView& self) {
    if (_button)
        _button->OnClick.Subscribe(this, [this, &self] {
            _feedback.Tap();
            if (_icon) {
                // Quick taps would otherwise stack punches and start from a half-scaled icon.
                Tweens::KillAll(_icon);
                _icon->SetLocalScale(1);
                Tweens::PunchScale(_icon, Vec3(0.12f), 0.3f);
            }
            self.OnClicked.Invoke();
        });
    if (_timer)
        _timer->OnTimerExpired.Subscribe(this, [&self] { self.OnTimerExpired.Invoke(); });
}

Task<> OfferButtonViewBase::PlayShow(CancellationToken) {
    GetNode().SetLocalScale(0.2f);
    co_await Tweens::Scale(Handle<Node>(&GetNode()), 1, 0.3f).SetEase(Ease::OutBack);
}

void OfferButtonViewBase::ShowTimer(TimeSpan left) {
    if (left < TimeSpan())
        left = TimeSpan();
    if (_labelPlate)
        _labelPlate->SetActive(false);
    if (_timer) {
        _timer->GetNode().SetActive(true);
        _timer->Setup(left, _localization.Get());
    }
}

void OfferButtonViewBase::ShowLabel(const std::string& key) {
    HideTimer();
    if (_labelPlate)
        _labelPlate->SetActive(true);
    if (_label) {
        _label->SetText(_localization->Localize(key));
    }
}

void OfferButtonViewBase::HideTimer() {
    if (_timer) {
        // Stops the countdown before hiding it; `ShowTimer` sets it up anew.
        _timer->Dispose();
        _timer->GetNode().SetActive(false);
    }
}

}
