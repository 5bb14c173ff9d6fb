/*
 * Shows grass as an ordered list of parts and breaks one for each hit. Effects and taps go to the
 * pieces of the parts still whole. Damage and disposal both go through BreakNextPart, which marks
 * a part, breaks its pieces and bursts its particles.
 */
#include "puzzle/mechanics/grass/grass_blocker_view.h"

namespace Mahjong::Mechanics {

namespace {

constexpr float LongestRustleDelay = 0.4f;
/// Falling pieces draw over the tiles around.
constexpr int BrokenLift = 2;

}

REGISTER_TYPE(GrassBlockerView);

void GrassBlockerView::Initialize(Handle<IChip> chip) {
    BlockerViewBase::Initialize(chip);
    GetNode().SetLocalScale(1);
    for (Part& part : parts)
        part.Pieces = part.origin->GetComponentsInChildren<LeafBase>(Search::All);
    for (const Handle<LeafBase>& piece : IntactPieces())
        piece->Initialize();
}

// Pieces of broken parts are left out, as they have been handed to the debris.
std::vector<Handle<LeafBase>> GrassBlockerView::IntactPieces() const {
    std::vector<Handle<LeafBase>> pieces;
    for (const Part& part : parts) {
        if (!part.Demolished)
            pieces.insert(pieces.end(), part.Pieces.begin(), part.Pieces.end());
    }
    return pieces;
}

void GrassBlockerView::Play(EffectTypes effect) {
    for (const Handle<LeafBase>& piece : IntactPieces())
        piece->Play(effect);
    if (effect == EffectTypes::OpeningPreEnd)
        Rustle();
}

Task<> GrassBlockerView::Rustle() {
    co_await Delay(RandomIn(0, LongestRustleDelay), Ct());
    PlaySound(BlockersSoundType::GrassSpawn);
}

void GrassBlockerView::BlockedAnimation(Handle<IChip> chip) {
    BlockerViewBase::BlockedAnimation(chip);
    for (const Handle<LeafBase>& piece : IntactPieces())
        piece->Tap();
}

// The number passed in is ignored: each call breaks one part, and with none left it is silent.
void GrassBlockerView::GetDamage(int) {
    if (!BreakNextPart())
        return;
    PlayOnChip(&MechanicsEffect::PlaySoftJump);
    PlaySound(BlockersSoundType::GrassDamage);
    VibrateMedium();
}

void GrassBlockerView::Dispose(DisposeArgs args) {
    // The first BreakNextPart tells whether anything is left, and the loop breaks the rest: with
    // three parts and one gone, the second breaks here and the third in the loop. Sound and
    // vibration then come once.
    if (args.DestroyMode != DestroyModes::Dispose && BreakNextPart()) {
        while (BreakNextPart()) {
        }
        if (args.DestroyMode == DestroyModes::Animated)
            PlayOnChip(&MechanicsEffect::PlaySoftJump);
        PlaySound(BlockersSoundType::GrassDamage);
        VibrateDouble();
    }
    BlockerViewBase::Dispose(args);
}

bool GrassBlockerView::BreakNextPart() {
    const auto part = std::ranges::find(parts, false, &Part::Demolished);
    if (part == parts.end())
        return false;
    part->Demolished = true;
    const int order = ChipLayer() + BrokenLift;
    // Must precede Break, which hands the pieces over to the debris.
    SetSortingOrder(part->origin, order);
    for (const Handle<LeafBase>& piece : part->Pieces)
        piece->Break();
    for (const Handle<ParticleSystem>& particles : part->origin->GetComponentsInChildren<ParticleSystem>(Search::All))
        _debris->Burst(particles->GetNode(), order);
    return true;
}

}
