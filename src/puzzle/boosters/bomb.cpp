/*
 * Chooses the bomb's tiles by rule, takes them off the field, then plays the sound and the effect.
 */
#include "puzzle/boosters/bomb.h"

#include "puzzle/boosters/bomb_rules.h"

namespace Mahjong::Boosters {

BombBooster::BombBooster() {
    // Passes the effect's report on, so listeners need only know the booster.
    _effect->ChipsDestroyed.Subscribe(this, [this](const auto& chips) { OnBoosterDestroyChips.Invoke(chips); });
}

bool BombBooster::CanActivate() const {
    // The smallest selection is one triplet.
    return _fieldManager->Field()->Chips().size() > 2;
}

Task<BoosterOutcome> BombBooster::Activate(CancellationToken ct) {
    const Ref<IField> field = _fieldManager->Field();
    const std::vector<ChipInfo> selection = BombCompositeRule(_chipCollector->Hand()).Calculate(field->Chips());
    // Removal comes before the first await, so the field has already changed while the effect
    // runs.
    for (const ChipInfo& info : selection)
        field->RemoveChip(info.Chip);

    _soundService->PlaySound(Core::SoundSystem::GameSoundType::Bomb);
    co_await _effect->ShowBoosterEffect(selection, ct);
    co_return true;
}

}
