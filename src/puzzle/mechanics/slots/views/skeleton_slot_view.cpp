/*
 * Drives a skeleton creature from its off pose through spawn, idling, taps and booster reactions
 * to its exit. Derived views supply `Appear` and `Disappear`, and this class decides when they
 * run. All animations share one track, so each new one replaces the last, and most reactions end
 * in `PlayIdle` to get back to the loop. `Spawned` links the two ends: the spawn raises it, and a
 * hide waits for it.
 */
#include "puzzle/mechanics/slots/views/skeleton_slot_view.h"

#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/views/skeleton_overlap.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

namespace {

Task<> RandomDelay(Vec2 range, CancellationToken ct) {
    return Delay(Random::Shared().Range(range.x, range.y), std::move(ct));
}

}

void SkeletonSlotView::Initialize(int index) {
    MechanicSlotViewBase::Initialize(index);
    // Covers and shakes take this source's present token and do not restart it. The hide cancels
    // it, so without a fresh one a reused creature would not react to boosters.
    _effectCts.Restart(Ct());
    SetSkeletonLayer(BACK_LAYER);
    PlayAnimation(_offAnimation)->MixDuration = 0;
    PlaySpawn();
}

void SkeletonSlotView::ResetState() {
    MechanicSlotViewBase::ResetState();
    PlayAnimation(_offAnimation)->MixDuration = 0;
}

Task<> SkeletonSlotView::PlaySpawn() {
    const CancellationToken life = Ct();
    _busy = true;
    // Cancelling `_showCts` skips the rest of the wait. The end of the view's life does too, so
    // the next line tells them apart.
    co_await SuppressCancellation(RandomDelay(_spawnDelay, _showCts.Restart(life)));
    life.ThrowIfCancelled();

    const Ref<TrackEntry> show = PlayAnimation(_showAnimation, _showAnimationScale);
    show->MixDuration = 0;
    co_await Appear(show->Duration() / _showAnimationScale);
    _busy = false;
    Spawned = true;
    PlayIdle();
}

Task<> SkeletonSlotView::PlayIdle() {
    // A newer call cancels a wait still pending, so the loop is started by the latest one.
    co_await RandomDelay(_idleDelay, _idleCts.Restart(Ct()));
    PlayAnimation(_idleAnimation, 1, true);
}

void SkeletonSlotView::OnTapEnter() {
    if (Busy())
        return;
    PlayTap();
    PlaySound(GetTapSound());
    VibrateLight();
}

SlotSoundType SkeletonSlotView::GetTapSound() const {
    constexpr int SoundCount = 8;
    // Relies on eight tap sounds in a row in the enum, from `FirstTapSound`. Index 3 plays the
    // fourth; index 8 and above fall back to the first.
    return static_cast<SlotSoundType>(static_cast<int>(FirstTapSound()) + (Index < SoundCount ? Index : 0));
}

Task<> SkeletonSlotView::PlayTap() {
    // A second tap cancels the first here, before it can reach `PlayIdle`.
    co_await AnimateTap(_tapCts.Restart(Ct()));
    PlayIdle();
}

Task<> SkeletonSlotView::AnimateTap(CancellationToken ct) {
    return Delay(PlayAnimation(_tapAnimation, _tapAnimationScale)->Duration() * _tapAnimationScale, std::move(ct));
}

Task<> SkeletonSlotView::PlayCover(Cover cover) {
    const CancellationToken ct = _effectCts.Token();
    co_await RandomDelay(cover.Delay, ct);
    PlayAnimation(cover.In, cover.TimeScale);
    // Counted from the start of the way in, so the range has to leave room for that animation.
    co_await RandomDelay(cover.Duration, ct);
    PlayAnimation(cover.Out, cover.TimeScale);
    PlayIdle();
}

Task<> SkeletonSlotView::PlayShake(Vec2 delay) {
    const CancellationToken ct = _effectCts.Token();
    co_await RandomDelay(delay, ct);
    co_await Delay(PlayAnimation(_shuffleAnimation, _shuffleAnimationScale)->Duration() / _shuffleAnimationScale, ct);
    PlayIdle();
}

Task<> SkeletonSlotView::PlayHide(int order) {
    // A creature collected while it is still arriving finishes its entrance first.
    co_await WaitUntil([this] { return Spawned; }, Ct());
    Spawned = false;
    _tapCts.Cancel();
    _effectCts.Cancel();
    // A pending idle would otherwise replace the exit animation on the shared track.
    _idleCts.Cancel();
    co_await RandomDelay(_hideDelay, Ct());
    co_await Disappear();
}

// The entry is returned so that the caller can read its duration or turn off its blending.
Ref<TrackEntry> SkeletonSlotView::PlayAnimation(const std::string& name, float timeScale, bool loop) {
    const Ref<TrackEntry> entry = _skeleton->SetAnimation(0, name, loop);
    entry->TimeScale = timeScale;
    return entry;
}

void SkeletonSlotView::SetSkeletonLayer(int layer) {
    _skeletonOverlap->UpdateLayer(layer);
}

// Callers do not await it. If the view's life ends during the wait, the action is dropped.
Task<> SkeletonSlotView::After(float seconds, std::function<void()> action) {
    co_await Delay(seconds, Ct());
    action();
}

}
