#include "puzzle/field/field_input.h"

namespace Mahjong::Field {

void FieldInput::AddChips(const ChipList& chips) {
    for (const Handle<IChip>& chip : chips)
        AddChip(chip);
}

void FieldInput::AddChip(const Handle<IChip>& chip) {
    RemoveChip(chip);
    chip->OnClick.Subscribe(this, &FieldInput::OnChipClick);
}

void FieldInput::RemoveChips(const ChipList& chips) {
    for (const Handle<IChip>& chip : chips)
        RemoveChip(chip);
}

void FieldInput::RemoveChip(const Handle<IChip>& chip) {
    if (chip)
        chip->OnClick.Unsubscribe(this);
}

void FieldInput::OnChipClick(const TapInfo& tapInfo) {
    // A held tile's tap is a move too, and may put tiles into the slot row (a bubble's pair): between turns, while a
    // booster or a rocket still works on tiles it has chosen, it is dropped like any other.
    if (!_pickSource.IsPending())
        return;
    if (tapInfo.Blocked)
        OnBlockedClick.Invoke(tapInfo.Chip);
    else
        _pickSource.Complete(tapInfo.Chip);
}

}
