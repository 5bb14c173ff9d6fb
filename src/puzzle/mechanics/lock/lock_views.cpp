/*
 * Plays the lock and key animations and ties them to the tile underneath. Skeleton events, matched
 * by name, set the moment for the tile's scale, the shine and the key's vibration. Until it is
 * used a key follows its tile's layer and cover; after `Lift` it is handed to the debris, ignores
 * both and has its node destroyed when its animation ends. The mask slides between two points and
 * stays enabled while it moves.
 */
#include "puzzle/mechanics/lock/lock_views.h"

#include "engine/tween/tween.h"
#include "puzzle/chip/feedback_effects.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(LockBlockerView);
REGISTER_TYPE(KeyBlockerView);
REGISTER_TYPE(KeyMask, OPERATION(Enable), OPERATION(Disable));

void LockBlockerView::Initialize(Handle<IChip> chip) {
    BlockerViewBase::Initialize(chip);
    for (const Handle<SkeletonAnimation>& skeleton : skeletons) {
        skeleton->SetAnimation(0, idle, true);
        skeleton->State().OnEvent.Subscribe(this, &LockBlockerView::SkeletonEvent);
    }
}

void LockBlockerView::SkeletonEvent(TrackEntry&, const AnimationEvent& event) {
    if (event.Name == startScaleEvent)
        PlayOnChip(&MechanicsEffect::PlayLittleScale);
}

void LockBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningStart && !skeletons.empty()) {
        // The opening animation is held at its start by a zero time scale and shown without
        // blending; `OpeningEnd` sets the scale to 1 and lets it run. The looping idle is queued
        // behind it and takes over by itself.
        _startAnimation = skeletons.front()->SetAnimation(0, open);
        _startAnimation->TimeScale = 0;
        _startAnimation->MixDuration = 0;
        skeletons.front()->AddAnimation(0, idle, true);
    } else if (effect == EffectTypes::OpeningEnd) {
        PlayOnChip(&MechanicsEffect::PlayNormalScale);
        PlayOnChip(&MechanicsEffect::PlayBigJump);
        // Empty when the start of the opening was not played or there are no skeletons.
        if (_startAnimation)
            _startAnimation->TimeScale = 1;
        PlaySound(BlockersSoundType::KeyLockSpawn);
        VibrateLight();
    }
}

Task<> LockBlockerView::Unlock() {
    // With no skeletons there is nothing to wait for, and `back()` below needs at least one.
    if (skeletons.empty())
        return {};
    for (const Handle<SkeletonAnimation>& skeleton : skeletons)
        skeleton->Play(unlock);
    PlaySound(BlockersSoundType::LockOpen);
    // All skeletons play, but the wait is as long as the last one's animation.
    return Delay(skeletons.back()->Duration(unlock));
}

void KeyBlockerView::Initialize(Handle<IChip> chip) {
    BlockerViewBase::Initialize(chip);
    // A tap on a key arrives as a blocked one, but is usually a good move.
    DisableWrongShake(true);
    skeleton->State().OnEvent.Subscribe(this, &KeyBlockerView::SkeletonEvent);
}

void KeyBlockerView::Dispose(DisposeArgs args) {
    // The shake belongs to the chip, which can outlive the key, so it is enabled again before the
    // view goes.
    DisableWrongShake(false);
    BlockerViewBase::Dispose(args);
}

void KeyBlockerView::DisableWrongShake(bool disabled) {
    if (const Handle<WrongEffect> shake = ChipComponent<WrongEffect>())
        shake->Disabled = disabled;
}

void KeyBlockerView::SkeletonEvent(TrackEntry&, const AnimationEvent& event) {
    if (event.Name != entry)
        return;
    shineView->Play();
    onEnter.Invoke();
    VibrateDouble();
}

// `Lift` fixes the layer: without this check a layer change of the tile would pull the flying key
// out of the flying order.
void KeyBlockerView::UpdateLayer(int layer) {
    if (!_staticLayer)
        BlockerViewBase::UpdateLayer(layer);
}

void KeyBlockerView::UpdateOverlap(bool mode) {
    // Once lifted, the key shows no cover, whatever mode is asked for.
    BlockerViewBase::UpdateOverlap(mode && !_staticLayer);
}

void KeyBlockerView::Play(EffectTypes effect) {
    if (effect != EffectTypes::OpeningEnd)
        return;
    PlayOnChip(&MechanicsEffect::PlayNormalScale);
    PlayOnChip(&MechanicsEffect::PlaySoftJump);
}

void KeyBlockerView::PlayBlock() {
    // `Initialize` has disabled this effect for ordinary blocked taps, so the refusal asks for it
    // by force.
    if (const Handle<WrongEffect> shake = ChipComponent<WrongEffect>())
        shake->PlayForce();
}

Task<> KeyBlockerView::Unlock(Handle<Node> point) {
    Lift();
    // The point is read once, so it may go during the flight. If it is gone already, the bone
    // stays where it was and the animation still plays.
    if (point)
        targetBone->SetPosition(Vec2(point->Position()));
    return Leave(unlock);
}

Task<> KeyBlockerView::ForceUnlock() {
    Lift();
    return Leave(forceUnlock);
}

void KeyBlockerView::Lift() {
    Node& key = skeleton->GetNode();
    _debris->Adopt(key);
    key.SetLocalAngle(0);
    key.SetLocalScale(1);
    skeletonOverlap->UpdateLayer(FlyingPieceOrder);
    // One order above the key, so that the shine is drawn over it.
    shineView->SetLayer(FlyingPieceOrder + 1);
    _staticLayer = true;
    UpdateOverlap(false);
}

Task<> KeyBlockerView::Leave(std::string animation) {
    // The node is held from the start, since the debris has adopted it and it has to be destroyed
    // here. The wait lasts as long as the longer of the animation and the shrinking of the cover,
    // and the node may be gone by then, hence the check.
    const Handle<Node> key = &skeleton->GetNode();
    skeleton->Play(animation);
    co_await WhenAll(Delay(skeleton->Duration(animation)), RemoveOverlap());
    if (key)
        key->Destroy();
}

Task<> KeyBlockerView::RemoveOverlap() {
    return Tweens::Scale(overlap, 0.f, overlapTime).SetEase(overlapCurve).Wait();
}

// Enabled before the move, while `Disable` switches it off after its own, so the mask works all
// through both slides.
Task<> KeyMask::Enable() {
    mask->SetEnabled(true);
    return MoveTo(activePoint);
}

Task<> KeyMask::Disable() {
    co_await MoveTo(disabledPoint);
    // The mask may have been destroyed during the move.
    if (mask)
        mask->SetEnabled(false);
}

Task<> KeyMask::MoveTo(const Handle<Node>& point) {
    return Tweens::Move(mask->GetNode(), point->Position(), animationTime).SetEase(animationCurve).Wait();
}

}
