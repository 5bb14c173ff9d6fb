/*
 * Keeps the field and the tap input in step: a new field's tiles are handed to the input, and a
 * removed tile leaves both before the removal is announced. Covering is worked out in a separate
 * pass, which callers run themselves once the tiles have changed.
 */
#include "puzzle/field/field_manager.h"

#include "puzzle/field/covering.h"

namespace Mahjong::Field {

void FieldManager::SetField(Ref<IField> field) {
    _field = std::move(field);
    _input->AddChips(_field->Chips());
}

void FieldManager::RemoveChip(Handle<IChip> chip) {
    if (!_field || !Contains(_field->Chips(), chip))
        return;
    _field->RemoveChip(chip);
    _input->RemoveChip(chip);
    OnChipRemoved.Invoke(chip);
}

void FieldManager::DestroyChip(Handle<IChip> chip, DestroyArgs args) {
    if (NotNull(chip) && OnChipPreDestroyed.HasSubscribers())
        OnChipPreDestroyed.Invoke(ChipInfo(chip));
    // Does nothing for a tile that is no longer in the field, which is still destroyed below.
    RemoveChip(chip);
    if (NotNull(chip))
        chip->DestroyCard(args);
}

void FieldManager::OverlapUpdate() {
    if (!OverlapUpdateEnabled || !_field)
        return;
    std::erase_if(_field->Chips(), [](const Handle<IChip>& chip) { return !chip; });
    // Highest layer first, so what may cover a tile is added before that tile is tested: layers 0,
    // 2, 1 are walked as 2, 1, 0.
    std::ranges::stable_sort(_field->Chips(), std::greater(), [](const Handle<IChip>& chip) { return chip->Layer(); });

    const ChipList chips = _field->Chips();
    OverlapTest above;
    for (const Handle<IChip>& chip : chips) {
        if (!chip)
            continue;
        const Rect shape = chip->Shape();
        const bool covered = above.Covers(shape, chip->Layer());
        // Such a tile can still be covered itself, but it covers nothing below.
        if (!chip->IgnoreOverlap)
            above.Add(shape, chip->Layer());
        chip->SetOverlap(covered);
    }
    OnOverlapExecuted.Invoke();
}

void FieldManager::SetFakeOverlap(bool overlap) {
    for (const Handle<IChip>& chip : ChipList(_field->Chips())) {
        if (chip)
            chip->SetFakeOverlap(overlap && chip->Overlap());
    }
}

}
