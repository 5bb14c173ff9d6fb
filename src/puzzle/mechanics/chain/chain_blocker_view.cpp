/*
 * Shows a chain as separate strands and breaks them one by one. SetupChains switches on the
 * strands in use and fixes their order; it reads the tile's layer and covering, so Initialize has
 * to come first. Everything later works on the strands still intact: damage takes the first of
 * them, disposal the rest. A breaking strand leaves the chain and finishes its animation by
 * itself.
 */
#include "puzzle/mechanics/chain/chain_blocker_view.h"

#include "engine/tween/tween.h"
#include "puzzle/mechanics/views/over_time.h"

namespace Mahjong::Mechanics {

namespace {

constexpr float TintTime = 0.1f;
constexpr float LongestRattleDelay = 0.3f;
constexpr float BreakRise = 0.25f;
constexpr float BreakRiseTime = 0.2f;
/// A breaking strand draws over the tiles of the next layer.
constexpr int BrokenLift = 2;

}

REGISTER_TYPE(ChainPart);
REGISTER_TYPE(ChainBlockerView);

void ChainPart::Play(const std::string& animation) {
    _skeleton->Play(animation);
}

void ChainPart::SetOverlap(float ratio) {
    // Starts from the colour shown now and cancels the fade before, so a quick change of covering
    // turns around without a jump.
    OverTime(this, TintTime, _cts.Restart(),
             [this, start = _skeleton->Color, target = Darkened(Color::White, ratio)](float share) {
                 _skeleton->Color = Lerp(start, target, share);
             });
}

Task<> ChainPart::PlayBreak(std::string animation, int layer) {
    // The flag goes up at the start of the break, so the strand stops counting as intact while it
    // is still visible.
    if (std::exchange(_demolished, true))
        co_return;
    SetLayer(layer);
    // Handed over before the animation runs, because the chain's view may be disposed while the
    // strand is still breaking.
    _debris->Adopt(GetNode());
    Tweens::LocalMoveY(_skeleton->GetNode(), BreakRise, BreakRiseTime).SetRelative();
    _shineView->Play();
    Play(animation);
    // Waits for the full length of the break animation; destroying the node earlier would cut it
    // short.
    co_await Delay(_skeleton->Duration(animation), DestroyToken());
    GetNode().Destroy();
}

void ChainBlockerView::Initialize(Handle<IChip> chip) {
    BlockerViewBase::Initialize(chip);
    TurnHover(false);
}

void ChainBlockerView::SetupChains(const std::vector<int>& parts) {
    for (const Handle<ChainPart>& part : allParts)
        part->GetNode().SetActive(Contains(parts, part->Direction()));
    // Walks the given numbers and not the strands, which makes their order the breaking order:
    // with 2, 0 the strand of direction 2 goes first. A number without a strand is skipped.
    for (const int direction : parts) {
        const auto part = std::ranges::find(allParts, direction, [](const auto& part) { return part->Direction(); });
        if (part != allParts.end())
            activeParts.push_back(*part);
    }
    PlayOnParts(idleAnimation);
    UpdateLayer(_chip->Layer());
    UpdateOverlap(_chip->Overlap());
}

std::vector<Handle<ChainPart>> ChainBlockerView::IntactParts() const {
    // A copy, so callers can break strands while they loop over it. The handle is tested before
    // the flag, since a finished strand's node has been destroyed.
    std::vector<Handle<ChainPart>> intact = activeParts;
    std::erase_if(intact, [](const Handle<ChainPart>& part) { return !part || part->Demolished(); });
    return intact;
}

void ChainBlockerView::PlayOnParts(const std::string& animation) {
    for (const Handle<ChainPart>& part : IntactParts())
        part->Play(animation);
}

void ChainBlockerView::UpdateLayer(int layer) {
    for (const Handle<ChainPart>& part : IntactParts())
        part->SetLayer(layer);
}

void ChainBlockerView::UpdateOverlap(bool mode) {
    BlockerViewBase::UpdateOverlap(mode);
    for (const Handle<ChainPart>& part : IntactParts())
        part->SetOverlap(mode ? overlapTint : 0);
}

void ChainBlockerView::BlockedAnimation(Handle<IChip> chip) {
    BlockerViewBase::BlockedAnimation(chip);
    PlayOnParts(blockedAnimation);
}

void ChainBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningEnd)
        Rattle();
}

Task<> ChainBlockerView::Rattle() {
    // Each chain draws its own delay of up to 0.3 s, so the chains of a stage do not all rattle at
    // the same moment.
    co_await Delay(RandomIn(0, LongestRattleDelay), Ct());
    PlayOnChip(&MechanicsEffect::PlayNormalScale);
    PlaySound(BlockersSoundType::ChainSpawn);
    PlayOnParts(blockedAnimation);
}

// The amount passed in is ignored: each call breaks one strand, and none when all are already
// broken.
void ChainBlockerView::GetDamage(int) {
    const std::vector<Handle<ChainPart>> intact = IntactParts();
    if (intact.empty())
        return;
    DestroyPart(*intact.front());
    Jolt();
    PlaySound(BlockersSoundType::ChainDestroy);
    VibrateMedium();
}

void ChainBlockerView::Dispose(DisposeArgs args) {
    // A plain Dispose is silent. The other modes break what is left with a sound, and only
    // Animated also jolts the tile.
    if (args.DestroyMode != DestroyModes::Dispose) {
        if (const std::vector<Handle<ChainPart>> intact = IntactParts(); !intact.empty()) {
            for (const Handle<ChainPart>& part : intact)
                DestroyPart(*part);
            if (args.DestroyMode == DestroyModes::Animated)
                Jolt();
            PlaySound(BlockersSoundType::ChainDestroy);
        }
        // Outside the check for intact strands, so it is also felt when damage has already broken
        // the last one.
        VibrateDouble();
    }
    BlockerViewBase::Dispose(args);
}

void ChainBlockerView::DestroyPart(ChainPart& part) {
    // On a tile at layer 3 the strand breaks at layer 5.
    part.PlayBreak(breakAnimation, ChipLayer() + BrokenLift);
}

void ChainBlockerView::Jolt() {
    PlayOnChip(&MechanicsEffect::PlayLittleJump);
    PlayOnChip(&MechanicsEffect::PlayLittleScale);
}

}
