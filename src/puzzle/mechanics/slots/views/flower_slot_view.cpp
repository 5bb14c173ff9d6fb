/*
 * Runs a flower's stay on its slot: a hidden wait, growth, jolts, slides to other slots, and the
 * fall. The view moves its own node and hands each phase to the parts in `_animations` with the
 * same duration, so both run side by side. `_busy` is up while it appears or slides, and jolts are
 * dropped meanwhile. A hide may come before the flower has grown, and then hurries the appearance
 * and waits for it.
 */
#include "puzzle/mechanics/slots/views/flower_slot_view.h"

#include "engine/tween/tween.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(FlowerSlotView);

namespace {

constexpr float AppearMargin = 0.1f;
constexpr float DestroySoundDelay = 0.2f;

// Orders 0 and 2 lean left and right, any other goes straight up. The vector is not normalized, so
// all reach the same height: at a distance of 4, each rises by 4 and the outer two also drift 3
// sideways.
Vec3 FallDirection(int order) {
    constexpr float Spread = 0.75f;
    return {order == 0 ? -Spread : order == 2 ? Spread : 0, 1, 0};
}

}

void FlowerSlotView::Initialize(int index) {
    MechanicSlotViewBase::Initialize(index);
    GetNode().SetActive(false);
    PlayAppear(_appearCts.Restart(Ct()));
}

Task<> FlowerSlotView::PlayAppear(CancellationToken hurry) {
    const CancellationToken life = Ct();
    _busy = true;
    // Cancelling `hurry` just ends this wait. The end of the view's life cancels it too and is
    // suppressed as well, so the next line checks for that.
    co_await SuppressCancellation(Delay(Random::Shared().Range(0.0f, _spawnMaxDelay), hurry));
    life.ThrowIfCancelled();

    // Must precede the appearance: the parts collect their animations when they are first active,
    // and would have none to play before.
    GetNode().SetActive(true);
    const Task<> growing = PlayAll(_animations, &IFlowerViewAnimation::Appear, _appearTime, life);
    PlaySound(SlotSoundType::SlotFlowersSpawn);
    co_await growing;
    _busy = false;
    Spawned = true;
}

void FlowerSlotView::OnTapEnter() {
    if (Busy())
        return;
    PlayJolt(&IFlowerViewAnimation::Shake);
    VibrateLight();
    PlaySound(SlotSoundType::SlotFlowersTap);
}

void FlowerSlotView::OnInteract(ITrigger::Collides contact, Handle<Node> other) {
    if (contact == ITrigger::Collides::Enter)
        PlayJolt(&IFlowerViewAnimation::Collide);
}

void FlowerSlotView::BoosterEnded(BoosterType booster) {
    if (booster == BoosterType::Bomb)
        PlayJolt(&IFlowerViewAnimation::Shake);
}

void FlowerSlotView::PlayJolt(Jolt jolt) {
    // Restarting the source ends the previous jolt, so two do not pull at the same parts.
    if (!Busy())
        PlayAll(_animations, jolt, _shakeTime, _shakeCts.Restart(Ct()));
}

Task<> FlowerSlotView::PlayMove(Handle<Node> point, CancellationToken ct) {
    _busy = true;
    // With `_moveDelay` at 0.1 and `_maxMoveDelay` at 0.2, the wait is 0.1 to 0.3.
    co_await Delay(Random::Shared().Range(_moveDelay, _moveDelay + _maxMoveDelay), ct);
    PlayAll(_animations, &IFlowerViewAnimation::Move, _moveTime, ct);
    // Keeping the world pose leaves the flower where it is seen; the tween to local zero then
    // slides it to the new point.
    GetNode().SetParent(point, Keep::World);
    co_await Tweens::LocalMove(GetNode(), Vec3(0), _moveTime).SetEase(_moveCurve).Wait(ct, OnCancel::Throw);
    _busy = false;
}

Task<> FlowerSlotView::PlayHide(int order) {
    const CancellationToken ct = Ct();
    if (!Spawned) {
        _appearCts.Cancel();
        co_await Delay(_appearTime + AppearMargin, ct);
    }
    // Orders 0, 1 and 2 get layers 132, 133 and 134, apart from each other and from the flowers
    // still at 131.
    SetLayer(LAYER + 1 + order);
    co_await Delay(_fallMaxDelay * static_cast<float>(order), ct);
    // Stopped once this flower's turn has come, since a slide or a jolt would work against the
    // fall.
    _moveCts.Cancel();
    _shakeCts.Cancel();
    PlayDestroySound();

    const Vec3 end = GetNode().Position() + FallDirection(order) * _fallDistance;
    co_await WhenAll(PlayAll(_animations, &IFlowerViewAnimation::Hide, _fallTime, ct),
                     Tweens::Move(GetNode(), end, _fallTime).SetEase(_fallMoveCurve).Wait(ct, OnCancel::Throw),
                     Tweens::Scale(_view, 0, _fallTime).SetEase(_fallScaleCurve).Wait(ct, OnCancel::Throw));
}

Task<> FlowerSlotView::PlayDestroySound() {
    co_await Delay(DestroySoundDelay, Ct());
    VibrateLight();
    PlaySound(SlotSoundType::SlotFlowersDestroy);
}

// The fall shrinks `_view` to 0 and raises the layer; without this a reused flower would stay
// invisible.
void FlowerSlotView::ResetState() {
    MechanicSlotViewBase::ResetState();
    SetLayer(LAYER, Search::All);
    GetNode().SetLocalScale(1);
    _view->SetLocalScale(1);
}

}
