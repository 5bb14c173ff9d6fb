/*
 * Shows a stone on its tile from the opening to the break. It lands when the opening ends, changes
 * small cracks for big ones when one hit point is left, and bursts into rubble when it is disposed
 * of in any mode but `Dispose`. Its own waits pass `Ct()` and so end with the view, whereas the
 * rubble is handed to `_debris`, because the view is destroyed straight afterwards.
 */
#include "puzzle/mechanics/stone/stone_blocker_view.h"

namespace Mahjong::Mechanics {

namespace {

constexpr float DustDelay = 0.3f;
constexpr float DemolitionDelay = 0.1f;
constexpr int RubbleOrder = 150;

}

REGISTER_TYPE(StoneBlockerView);

void StoneBlockerView::Initialize(Handle<IChip> chip) {
    BlockerViewBase::Initialize(chip);
    _smallCracks->SetActive(true);
    _bigCracks->SetActive(false);
}

void StoneBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningStart) {
        // A depth of its own keeps stones from showing through one another while the tiles fly in.
        const Vec3 distance = glm::abs(GetNode().Position());
        // At the world position (3, 1) the depth is -|3 - 1| / 10 = -0.2. `Land` sets it back to
        // zero.
        GetNode().SetLocalPosition(Vec3(0, 0, -std::abs(distance.x - distance.y) / 10));
    } else if (effect == EffectTypes::OpeningEnd) {
        Land();
    }
}

Task<> StoneBlockerView::Land() {
    PlaySound(BlockersSoundType::StoneSpawn);
    PlayOnChip(&MechanicsEffect::PlayHeavyScale);
    co_await Delay(DustDelay, Ct());
    _startParticle->Play();
    GetNode().SetLocalPosition(Vec3(0));
}

void StoneBlockerView::GetDamage(int hp) {
    // Out of `MAX_HP` = 2, one point left means the first hit. At 0 nothing changes here, since
    // `Demolish` shows the break.
    if (hp != 1)
        return;
    _cracksParticle->SortingOrder = FlyingPieceOrder;
    _cracksParticle->Play();
    _smallCracks->SetActive(false);
    _bigCracks->SetActive(true);
    PlayOnChip(&MechanicsEffect::PlayNormalScale);
    PlayOnChip(&MechanicsEffect::PlaySoftJump);
    PlaySound(BlockersSoundType::StoneDamage);
    VibrateMedium();
}

void StoneBlockerView::Dispose(DisposeArgs args) {
    if (args.DestroyMode == DestroyModes::Dispose)
        BlockerViewBase::Dispose(args);
    else
        Demolish(args);
}

Task<> StoneBlockerView::Demolish(DisposeArgs args) {
    if (args.DestroyMode == DestroyModes::Animated) {
        PlayOnChip(&MechanicsEffect::PlayNormalScale);
        co_await Delay(DemolitionDelay, Ct());
    }
    // Must come before the base `Dispose`, which destroys this node and its children: `Burst`
    // first moves the particles out from under it.
    _debris->Burst(_breakParticle->GetNode(), RubbleOrder);
    PlaySound(BlockersSoundType::StoneDemolish);
    VibrateDouble();
    BlockerViewBase::Dispose(args);
}

}
