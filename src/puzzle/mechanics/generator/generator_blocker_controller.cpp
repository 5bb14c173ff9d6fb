/*
 * Feeds tiles from a generator's stack to its conveyor's spot, and destroys the generator once the
 * stack runs out. A tile that leaves the spot calls for the next one through TryMove. If the top
 * tile is covered then, the spot stays empty until ServeWaiting finds it uncovered after a
 * covering pass. `_blockedChips` holds the tiles under each spot from the end of the opening until
 * Thaw.
 */
#include "puzzle/mechanics/generator/generator_blocker_controller.h"

#include "puzzle/effects/shuffle_state.h"
#include "puzzle/field/field_manager.h"

namespace Mahjong::Mechanics {

namespace {

// Frames for which a tile stays blocked when it follows directly on the one before. ServeWaiting
// passes 0 instead, which unblocks its tile without a wait.
constexpr int DeliveryFrames = 5;

}

GeneratorBlockerController::GeneratorBlockerController(MechanicsTypes type) : BlockerControllerBase(type) {
    _blockersLocator->OnBroken.Subscribe(this, &GeneratorBlockerController::Thaw);
}

void GeneratorBlockerController::OnOpeningEffect(EffectTypes effect) {
    BlockerControllerBase::OnOpeningEffect(effect);
    if (effect != EffectTypes::OpeningEnd)
        return;
    for (const Ref<GeneratorBlocker>& generator : Blockers()) {
        for (const Handle<IChip>& chip :
             _blockedChips.Set(generator, _blockersLocator->BlockedBy(generator->Conveyor()))) {
            if (!chip)
                continue;
            // Covered by hand, then kept out of the covering pass, which would otherwise uncover
            // them whenever the spot is empty between two tiles.
            chip->SetOverlap(true);
            chip->OverlapDisabled = true;
        }
    }
}

void GeneratorBlockerController::TryMove(const Handle<IChip>& chip) {
    for (const Ref<GeneratorBlocker>& generator : Blockers()) {
        if (generator->Conveyor() != chip)
            continue;
        if (generator->Hp() < 1) {
            Destroy(generator, DestroyModes::Animated);
        } else if (!IsOverlapped(generator->Target())) {
            MoveChip(generator, DeliveryFrames);
            return;
        } else {
            RemoveBlockerChip(generator, chip);
            generator->RemoveConveyor();
        }
    }
}

Task<> GeneratorBlockerController::ServeWaiting() {
    co_await NextFrame();
    for (const Ref<GeneratorBlocker>& generator : Blockers()) {
        if (!generator->Conveyor() && generator->Hp() > 0 && !IsOverlapped(generator->Target()))
            MoveChip(generator, 0);
    }
}

Task<> GeneratorBlockerController::MoveChip(Ref<GeneratorBlocker> generator, int blockedFrames) {
    // Read before Move, which hands this tile to the conveyor, so that Target would no longer give
    // it afterwards.
    const Handle<IChip> chip = generator->Target();
    if (generator->Move({this, &GeneratorBlockerController::MoveEnd}))
        Destroy(generator, DestroyModes::Animated);
    if (blockedFrames > 0)
        co_await DelayFrames(blockedFrames);
    RemoveBlockerChip(generator, chip);
}

void GeneratorBlockerController::MoveEnd(const Ref<GeneratorBlocker>& blocker, const Handle<IChip>&, bool disposed) {
    _blockersLocator->FieldManager().OverlapUpdate();
    if (disposed)
        Thaw(blocker);
}

void GeneratorBlockerController::Thaw(const Ref<IBlocker>& generator) {
    if (generator->Type() != Type())
        return;
    // The flags are cleared before the covering pass at the end, so that it can settle these tiles
    // anew.
    for (const Handle<IChip>& chip : _blockedChips.GetOrDefault(generator)) {
        if (chip)
            chip->OverlapDisabled = false;
    }
    _blockedChips.Remove(generator);
    _blockersLocator->FieldManager().OverlapUpdate();
}

void GeneratorBlockerController::TryRemove(const Handle<IChip>& chip) {
    for (const Ref<GeneratorBlocker>& generator : Blockers()) {
        if (generator->Conveyor() == chip)
            return TryMove(chip);
        if (!Contains(generator->Targets(), chip))
            continue;
        RemoveBlockerChip(generator, chip);
        if (generator->Remove(chip)) {
            // No delivery starts on this path, so the tiles are thawed here and not left to a
            // MoveEnd.
            Destroy(generator, DestroyModes::Animated);
            Thaw(generator);
        }
        return;
    }
}

void GeneratorBlockerController::OnBombStarted(const std::vector<ChipInfo>& chips) {
    for (const Ref<GeneratorBlocker>& generator : Blockers()) {
        for (const ChipInfo& chip : chips) {
            // The tile still counts as part of the stack; it goes only when TryRemove is called
            // for it.
            if (Contains(generator->Targets(), chip.Chip))
                generator->MarkTaken(chip.Chip);
        }
    }
}

void GeneratorBlockerController::OnShuffleEffect(int state) {
    if (state != Effects::ShuffleState::Start && state != Effects::ShuffleState::End)
        return;
    for (const Ref<GeneratorBlocker>& generator : Blockers())
        generator->ShuffleEffect(state == Effects::ShuffleState::End);
}

}
