/*
 * Scales a bubble up after a random wait, wobbles it on touch and after a bomb, and scales it to
 * its burst. Two nodes share the work: `_view` carries the spawn and the hide, `_handler` the
 * wobble and the squash of the hide. `_busy` is up from the start of the spawn to its end and
 * holds back taps and wobbles.
 */
#include "puzzle/mechanics/slots/views/bubble_slot_view.h"

#include "engine/tween/tween.h"
#include "puzzle/mechanics/views/over_time.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(BubbleSlotView);

void BubbleSlotView::Initialize(int index) {
    MechanicSlotViewBase::Initialize(index);
    _view->SetLocalScale({0, 0, 1});
    // The last hide left the handler squashed, and the spawn tweens touch just `_view`.
    _handler->SetLocalScale(1);
    PlaySpawn(_spawnCts.Restart(Ct()));
}

Task<> BubbleSlotView::PlaySpawn(CancellationToken ct) {
    _busy = true;
    co_await Delay(Random::Shared().Range(0.0f, _maxDelay), ct);
    VibrateLight();
    PlaySound(SlotSoundType::SlotBubbleSpawn);
    co_await WhenAll(Tweens::ScaleX(_view, 1, _spawnTime).SetEase(_spawnCurveX).Wait(ct, OnCancel::Throw),
                     Tweens::ScaleY(_view, 1, _spawnTime).SetEase(_spawnCurveY).Wait(ct, OnCancel::Throw));
    PlayEffect(SPAWN_EFFECT, *_view);
    _busy = false;
}

void BubbleSlotView::PlayShuffle() {
    if (Busy())
        return;
    // Each step sets the whole scale from 1, so wobbles do not add up: a curve at 0.5 with a power
    // of 0.2 gives 1.1. The curves have to end at 0 for the bubble to regain its shape.
    OverTime(this, _shuffleTime, _shuffleCts.Restart(Ct()), [this](float time) {
        const Vec2 wobble(_xShuffleCurve.Evaluate(time), _yShuffleCurve.Evaluate(time));
        _handler->SetLocalScale(Vec3(1.0f + wobble * _shufflePower, 1));
    });
}

void BubbleSlotView::OnTapEnter() {
    if (Busy())
        return;
    PlayShuffle();
    VibrateLight();
    PlaySound(SlotSoundType::SlotBubbleTap);
}

void BubbleSlotView::OnInteract(ITrigger::Collides contact, Handle<Node> other) {
    if (contact == ITrigger::Collides::Enter)
        PlayShuffle();
}

void BubbleSlotView::BoosterEnded(BoosterType booster) {
    if (booster == BoosterType::Bomb)
        PlayShuffle();
}

Task<> BubbleSlotView::PlayHide(int order) {
    // Both would go on writing the scales that the hide tweens are about to drive.
    _spawnCts.Cancel();
    _shuffleCts.Cancel();
    co_await WhenAll(Tweens::Scale(_view, _hideScale, _hideTime).SetEase(_hideCurve).Wait(Ct(), OnCancel::Throw),
                     Tweens::ScaleX(_handler, _hideScaleX, _hideTime).SetEase(_hideCurve).Wait(Ct(), OnCancel::Throw));
    PlaySound(SlotSoundType::SlotBubbleDestroy);
    PlayEffect(BOOM_EFFECT, *_view);
}

}
