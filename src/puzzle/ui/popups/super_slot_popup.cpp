/*
 * Animates a new slot in two halves: an icon opens over a darkened background, then flies to its
 * place in the row while the background clears. The controller runs the halves in order and hands
 * the second a callback that adds the slot on the way. A press on the skip button ends the first
 * half and speeds up the second.
 */
#include "puzzle/ui/popups/super_slot_popup.h"

#include "core/pools/pool_system.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/scene/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/game/slots.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(SuperSlotPopupView);

namespace {

constexpr const char* EFFECT = "add_slot_effect";
// Counted from 0, so it is the seventh point; at() throws if the row has fewer.
constexpr int TARGET_SLOT = 6;
/// From the slot's centre, in world units.
const Vec3 LandingOffset{0.25f, -0.25f, 0};

}

Task<> SuperSlotPopupView::Show(CancellationToken ct) {
    const CancellationToken skip = _skipCts.Restart(ct);
    // Cleared first, so that showing the view again doesn't leave Skip subscribed twice.
    _skipButton->OnClick.Clear();
    _skipButton->OnClick.Subscribe(this, &SuperSlotPopupView::Skip);
    _background->Color = Color::Clear;
    _icon->SetLocalScale(_startScale);
    _icon->SetLocalAngle(_initialRotation);

    // On a skip the tweens complete rather than stop midway, so the closing starts from the fully
    // opened pose.
    const auto run = [&](const Tween& tween, const Curve& curve) {
        return tween.SetEase(curve).Wait(skip, OnCancel::Complete);
    };
    const Task<> opening = WhenAll(run(Tweens::Fade(_background, _targetFade, Scaled(_fadeStartTime)), _startFadeCurve),
                                   run(Tweens::Scale(_icon, 1, Scaled(_showTime)), _iconStartScaleCurve),
                                   run(Tweens::Rotate(_icon, 0, Scaled(_showTime / 2)), _startRotationCurve));
    // Runs beside the tweens and isn't part of the returned task. It shares the skip token, so a
    // skip ends the looping at once.
    CallAfter(_endParticleDelay, {this, &SuperSlotPopupView::EndParticles}, skip);
    return opening;
}

Task<> SuperSlotPopupView::Play(Handle<Node> point, Callback<> addSlot, CancellationToken ct) {
    const Task<> closing = WhenAll(
        Tweens::Fade(_background, 0, Scaled(_fadeHideTime)).SetEase(_endFadeCurve).Wait(ct),
        Tweens::Scale(_icon, _endScale, Scaled(_endAnimationTime)).SetEase(_scaleCurve).Wait(ct),
        Tweens::Rotate(_icon, 0, Scaled(_endAnimationTime)).SetEase(_startRotationCurve).Wait(ct), Fly(point, ct));
    // Not awaited: the callback comes at its own delay while the icon is still being animated.
    CallAfter(_addSlotDelay, addSlot, ct);
    co_await closing;
    // This last pause isn't scaled, so a skip doesn't shorten it.
    co_await SuppressCancellation(Delay(0.25f, ct));
}

void SuperSlotPopupView::Skip() {
    // First the speed: the cancellation ends the opening, and with that the closing starts, inside the call.
    _timeScale = _skipTimescale;
    _skipCts.Cancel();
}

void SuperSlotPopupView::EndParticles() {
    // Turning off the loop lets particles already in the air live out their time.
    for (const Handle<ParticleSystem>& particles : _particles)
        particles->Looping = false;
}

Task<> SuperSlotPopupView::Fly(Handle<Node> point, CancellationToken ct) {
    const auto place = [this, point, start = Vec2(_icon->Position())](float progress) {
        // The target is worked out anew at each step, from puzzle world to screen to the icon's
        // own space, so the flight still lands right if the camera or the slot moves. The start is
        // captured once; at progress 0.5 the icon is halfway between the two.
        const Vec2 onScreen = _root->Camera()->WorldToScreen(point->Position() + LandingOffset);
        _icon->SetPosition(Lerp(start, Vec2(ScreenToWorld(*_icon, onScreen)), progress));
    };
    return Tweens::Value(this, 0.f, 1.f, Scaled(_endMoveTime), place).SetEase(_moveCurve).Wait(ct);
}

Task<> SuperSlotPopupView::CallAfter(float delay, Callback<> action, CancellationToken ct) {
    // A cancelled delay ends like a finished one, so the action runs early instead of being
    // dropped.
    co_await SuppressCancellation(Delay(Scaled(delay), ct));
    action();
}

Task<> SuperSlotAnimationController::Play(CancellationToken ct) {
    _sounds->PlaySound(UISoundType::PopupSwoosh);
    co_await _view->Show(ct);
    const Handle<Node> point = _slots->Points().at(TARGET_SLOT);
    // The view can be destroyed during either await, so it is tested again after each.
    if (_view)
        co_await _view->Play(point, {this, [this, point, ct] { AddSlot(point, ct); }}, ct);
    if (_view)
        _view->Dispose();
}

Task<> SuperSlotAnimationController::AddSlot(Handle<Node> point, CancellationToken ct) {
    // It goes back to its pool with all else under the root, when the session ends.
    _poolSystem->GetPool<ParticleSystem>(EFFECT)
        ->Rent({.Parent = _root->Root(), .Position = point->Position()})
        ->Play();
    _sounds->PlaySound(UISoundType::SuperSlotAdd);
    _vibrate->VibrateMedium();
    // The effect, sound and vibration start first, and the slot follows 0.05 seconds later.
    co_await Delay(0.05f, ct);
    _slots->AddSlot();
}

}
