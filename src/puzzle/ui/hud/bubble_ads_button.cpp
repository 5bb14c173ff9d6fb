/*
 * Runs the bubble's life from its appearance to its burst. Creation plays the spawn sound and
 * queues the idle clip after the appearance; Setup then sets the height and starts a sequence
 * timed to the expiry. Taps pulse the images and go out through OnBubbleAdsInvoke, and Dispose
 * stops the sequence and drops the listeners.
 */
#include "puzzle/ui/hud/bubble_ads_button.h"

#include "core/sound/sound_service.h"
#include "engine/clips/animation.h"
#include "engine/render/camera.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "runtime/collections.h"
#include "runtime/format.h"
#include "runtime/game_clock.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(BubbleAdsButtonView);

void BubbleAdsButtonView::Setup(Vec2 slotsUpLeftBoundPositionOnScreen, DateTime expireData) {
    Node& button = _button->GetNode();
    // The screen point is taken into the space of the button's parent, and only its height is
    // used: a row top at -400 with the default offset of 150 puts the button at -250.
    const Vec3 rowTop = button.Parent()->WorldToLocal(ScreenToWorld(button, slotsUpLeftBoundPositionOnScreen));
    button.SetLocalPosition(Vec2(button.LocalPosition().x, rowTop.y + _buttonOffset));

    const float lifetime = static_cast<float>((expireData - GameClock::Now()).TotalSeconds());
    // A repeated Setup replaces the earlier timer, which would otherwise burst the bubble at the
    // old time.
    _sequence.Kill();
    _sequence = Sequence(this)
                    .AppendInterval(std::max(0.f, lifetime - _animation->Length(_disappearanceClip)))
                    .AppendCallback({this, [this] { _animation->CrossFade(_disappearanceClip, 0.4f); }})
                    .AppendInterval(1.5f)
                    .AppendCallback({this, [this] {
                                         // Follows the start of the clip by 1.5 seconds, whatever
                                         // the clip's length.
                                         _soundService->PlaySound(Core::SoundSystem::SlotSoundType::SlotBubbleDestroy);
                                     }});
}

void BubbleAdsButtonView::ChangeButtonState(BubbleAdsState currentAdsState) {
    // An undeclared value throws before either icon changes. FreeTrial is accepted and hides both.
    if (!Contains(EnumValues<BubbleAdsState>(), currentAdsState))
        throw std::out_of_range(Format("currentAdsState is {0}.", currentAdsState));
    _adLoadingIcon->SetActive(currentAdsState == BubbleAdsState::AdLoading);
    _adIcon->SetActive(currentAdsState == BubbleAdsState::AdReady);
}

void BubbleAdsButtonView::Dispose() {
    _sequence.Kill();
    if (_button)
        _button->OnClick.Clear();
    UIView::Dispose();
}

void BubbleAdsButtonView::WhenCreated() {
    _soundService->PlaySound(UISoundType::BubbleAdsSpawn);
    _animation->Play(_appearanceClip);
    _animation->PlayQueued(_idleClip);
    _button->OnClick.Subscribe(this, &BubbleAdsButtonView::Click);
}

void BubbleAdsButtonView::Click() {
    PlayTapFeedback();
    for (const Handle<Node>& image : {_bubbleImage, _resourceImage}) {
        // A pulse still running is stopped and its scale restored first, or fast taps would punch
        // from a distorted size.
        Tweens::KillAll(image);
        image->SetLocalScale(1);
        Tweens::PunchScale(image, Vec3(-0.15f), 0.3f, 2);
    }
    OnBubbleAdsInvoke.Invoke();
}

}
