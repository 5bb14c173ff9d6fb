#pragma once

#include "puzzle/mechanics/blockers/blocker_controller.h"
#include "puzzle/mechanics/generator/generator_blocker.h"

namespace Mahjong::Mechanics {

/// Delivers a generator's next tile whenever its spot is empty and its box uncovered. The tiles under the spot stay
/// covered between deliveries, until the generator is done.
class GeneratorBlockerController : public BlockerControllerBase<GeneratorBlocker> {
public:
    explicit GeneratorBlockerController(MechanicsTypes type);

    void OnOpeningEffect(EffectTypes effect) override;
    void OnChipPreRemovedFromField(const ChipInfo& chip) override { TryMove(chip.Chip); }
    void OnBombStarted(const std::vector<ChipInfo>& chips) override;
    void OnChipTakenByBomb(const ChipInfo& chip) override { TryRemove(chip.Chip); }
    void OnChipPreDestroyed(const ChipInfo& chip) override { TryRemove(chip.Chip); }
    void OnOverlapExecuted() override { ServeWaiting(); }
    void OnShuffleEffect(int state) override;

private:
    void TryMove(const Handle<IChip>& chip);
    void TryRemove(const Handle<IChip>& chip);
    Task<> ServeWaiting();
    /// The tile can be taken once that many frames have passed.
    Task<> MoveChip(Ref<GeneratorBlocker> generator, int blockedFrames);
    void MoveEnd(const Ref<GeneratorBlocker>& blocker, const Handle<IChip>& target, bool disposed);
    /// Gives the tiles under its spot back to the covering pass.
    void Thaw(const Ref<IBlocker>& generator);

    OrderedMap<Ref<IBlocker>, ChipList> _blockedChips;
};

}
