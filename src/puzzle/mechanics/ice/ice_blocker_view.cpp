/*
 * Shows ice coming off a tile piece by piece. Damage breaks one listed part per hit and disposal
 * breaks whatever is left, both through `BreakPart`, which marks the part so that it falls once
 * and keeps the flying order when layers change.
 */
#include "puzzle/mechanics/ice/ice_blocker_view.h"

#include "puzzle/mechanics/ice/ice_blocker.h"
#include "runtime/collections.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(IceBlockerView);

void IceBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningEnd)
        shineView->Play();
}

void IceBlockerView::UpdateLayer(int layer) {
    BlockerViewBase::UpdateLayer(layer);
    for (const Part& part : parts) {
        if (part.Activated)
            SetSortingOrder(part.transform, FlyingPieceOrder);
    }
}

void IceBlockerView::GetDamage(int hp) {
    // Full health and zero are left out: the last break belongs to `Dispose`.
    if (hp < 1 || hp >= IceBlocker::MAX_HP)
        return;
    // Parts break from the front: with a maximum of 3, hp 2 gives index 0 and hp 1 gives index 1.
    // A shorter list skips the break, but the sound and vibration still come.
    if (const int index = IceBlocker::MAX_HP - 1 - hp; index < Count(parts)) {
        BreakPart(parts[index]);
        PlayOnChip(&MechanicsEffect::PlayLittleScale);
    }
    PlaySound(BlockersSoundType::IceDestroy);
    VibrateMedium();
}

void IceBlockerView::Dispose(DisposeArgs args) {
    // The plain `Dispose` mode breaks nothing and makes no sound or vibration.
    if (args.DestroyMode != DestroyModes::Dispose) {
        for (Part& part : parts)
            BreakPart(part);
        if (args.DestroyMode == DestroyModes::Animated)
            PlayOnChip(&MechanicsEffect::PlayLittleScale);
        PlaySound(BlockersSoundType::IceDestroy);
        VibrateDouble();
    }
    BlockerViewBase::Dispose(args);
}

void IceBlockerView::BreakPart(Part& part) {
    // The flag is set in the same step as it is tested, so a part broken by damage is passed over
    // when `Dispose` goes through the whole list.
    if (!part.transform || std::exchange(part.Activated, true))
        return;
    for (const Handle<ParticleSystem>& splinters : part.transform->GetComponentsInChildren<ParticleSystem>())
        _debris->Burst(splinters->GetNode(), FlyingPieceOrder);
    SetSortingOrder(part.transform, FlyingPieceOrder);

    // Normalized, so the speed comes from `Velocity()` and not from the length of the direction.
    const Vec2 direction = Normalized(part.Direction());
    PhysicsBody fall(part.transform);
    fall.WithVelocity(direction * part.Velocity()).WithAngular(part.Angular()).WithGravity(gravity);
    _debris->Drop(part.transform, fall.Delayed(RandomIn(0, maxDelay)), flyTime, scaleCurve);
}

}
