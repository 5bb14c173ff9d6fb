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
    if (tapInfo.Blocked)
        OnBlockedClick.Invoke(tapInfo.Chip);
    else
        _pickSource.Complete(tapInfo.Chip);
}

}
