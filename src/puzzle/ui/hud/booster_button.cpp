/*
 * Drives the look of a booster button through its states, and the taps and hint of the extra-slot
 * button. UpdateState sets the look; for Tutorial it leaves the button disabled under an overlay
 * until UnlockBooster opens the lock and enables it. Click answers a tap on a locked button by
 * itself and passes other taps to OnActivate, whose listener decides what the booster does.
 */
#include "puzzle/ui/hud/booster_button.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/assets/assets.h"
#include "engine/clips/animation.h"
#include "engine/clips/animator.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(BoosterButtonView);
REGISTER_TYPE(SuperSlotButtonView);

namespace {

constexpr const char* FREE_LOCALIZATION_KEY = "ui/text/25";
/// The share of the lock's opening after which the booster appears.
constexpr float RevealShare = 0.85f;

}

void BoosterButtonView::UpdateCounter(int value) {
    // At 3 the number shows on the "have" sprite; at 0 or below the number gives way to the plus
    // on the "add" sprite.
    const bool hasAny = value > 0;
    _countBackground->Sprite = hasAny ? _haveBoosterSprite : _addBoosterSprite;
    _count->SetText(std::to_string(value));
    _count->GetNode().SetActive(hasAny);
    _plus->SetActive(!hasAny);
}

void BoosterButtonView::UpdateState(BoosterState state) {
    _state = state;
    // Tutorial counts as not opened here: Opened gives alphas 1 and 0, the other two states 0 and
    // 1.
    _activeGroup->Alpha = state == BoosterState::Opened ? 1 : 0;
    _lockedGroup->Alpha = 1 - _activeGroup->Alpha;
    // Interactivity is left alone for a locked button, so a tap can still reach Click and get its
    // refusal.
    if (state == BoosterState::Locked)
        return;
    _button->GetComponent<Image>()->Sprite = _buttonSpriteActive;
    if (state == BoosterState::Opened)
        return ShowFreeBadge(false);
    // Until its unlock the button looks locked alone: the badge comes as the lock opens.
    _rootCounterObject->SetActive(false);
    _rootFreePanelObject->SetActive(false);
    SetInteractable(false);
    MakeInactiveOverlay();
}

void BoosterButtonView::PlayScale(CancellationToken ct) {
    // Restarting cancels a punch still in progress, which then jumps to its end. Setting the scale
    // back to 1 before the new punch keeps quick repeats from adding up.
    const CancellationToken effect = _cts.Restart(ct);
    _icon->SetLocalScale(1);
    Tweens::PunchScale(_icon, Vec3(_scalePower), _scaleTime, _scaleVibration)
        .SetEase(_scaleCurve)
        .Wait(effect, OnCancel::Complete);
}

void BoosterButtonView::PlayRefusal() {
    _vibrate->VibrateDouble();
    _soundService->PlaySound(UISoundType::PopupNegativeOpen);
    if (_state == BoosterState::Opened && _refusalAnimator)
        _refusalAnimator->SetTrigger("Refuse");
    else
        _lockAnimator->SetTrigger("Tap");
}

Task<> BoosterButtonView::UnlockBooster(float maxTime, CancellationToken ct) {
    // The joined token ends the wait when the caller cancels or when the button is destroyed, and
    // the cancellation is swallowed so that the awaiting caller simply continues.
    const CancellationSource untilGone(ct, DestroyToken());
    co_await SuppressCancellation(Unlock(maxTime, untilGone.Token()));
}

void BoosterButtonView::Dispose() {
    _cts.Cancel();
    UIView::Dispose();
}

void BoosterButtonView::WhenCreated() {
    _button->OnClick.Subscribe(this, &BoosterButtonView::Click);
}

void BoosterButtonView::Click() {
    _vibrate->VibrateLight();
    // Tutorial passes this check just as Opened does; what holds its taps back before the unlock
    // is the disabled button.
    if (_state == BoosterState::Locked)
        return PlayRefusal();
    PlayTapFeedback();
    OnActivate.Invoke(this);
}

void BoosterButtonView::ShowFreeBadge(bool free) {
    _rootCounterObject->SetActive(!free);
    _rootFreePanelObject->SetActive(free);
    _freeText->SetText(_localization->Localize(FREE_LOCALIZATION_KEY));
}

// Covers the active sprite, already set by UpdateState, with the inactive one, so that Unlock only
// has to fade the cover away. As first sibling it lies beneath the button's other children.
void BoosterButtonView::MakeInactiveOverlay() {
    const Handle<Node> overlay = Node::Create("Background overlay", _button->GetNode());
    overlay->SetAsFirstSibling();
    overlay->SetSize(_button->GetNode().Size());
    _overlayBackground = overlay->AddComponent<Image>();
    _overlayBackground->Sprite = _buttonSpriteInactive;
}

Task<> BoosterButtonView::Unlock(float maxTime, CancellationToken ct) {
    // With the default share of 0.85 and a maxTime of 2, the lock begins to open after 1.7
    // seconds.
    co_await Delay(maxTime * _delayFromMaxDuration, ct);
    ShowFreeBadge(true);
    _lockAnimator->SetTrigger("Open");
    // A lock clip of 1 second is left to play for 0.85 seconds before the booster appears over its
    // last part.
    co_await Delay(RevealShare * _lockAnimator->Length(_animationLock), ct);
    if (_overlayBackground)
        Tweens::Fade(_overlayBackground, 0, 0.25f);
    // The icon shrinks to nothing before its group becomes visible; the other way round it could
    // flash at full size.
    _icon->SetLocalScale(0);
    _activeGroup->Alpha = 1;
    // Throwing on cancellation keeps an interrupted unlock from reaching SetInteractable. On
    // success _state remains Tutorial, by which the panel's controller knows not to charge for the
    // use.
    co_await Tweens::Scale(_icon, 1, 0.2f).Wait(ct, OnCancel::Throw);
    SetInteractable(true);
}

void SuperSlotButtonView::PlayHint() {
    _animation->Play();
    _vibrate->VibrateLight();
    Tweens::PunchScale(_rect, Vec3(_hintScale), _hintTime, _hintVibro).SetEase(_hintCurve);
    Tweens::PunchRotation(_rect, {0, 0, _hintRotation}, _hintTime, _hintRotationVibro).SetEase(_hintCurve);
}

void SuperSlotButtonView::WhenCreated() {
    _button->OnClick.Subscribe(this, [this] {
        PlayTapFeedback();
        OnClick.Invoke();
    });
}

}
