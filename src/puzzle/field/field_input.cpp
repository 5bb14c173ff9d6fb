#include "puzzle/field/field_input.h"

#include "engine/input/input.h"

#include <cmath>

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

namespace {

/// Whether the tile is where the player sees it as landed: a third of its width from its place, or nearer. Its landing
/// carries it past its place and back, by up to a quarter of its width on a landscape screen.
bool StandsInPlace(const IChip& chip) {
    const Vec2 off = chip.Position() - chip.RootPosition;
    return std::hypot(off.x, off.y) <= chip.ChipShape().GetRect(chip.RootPosition).Width / 3;
}

/// Whether a tap on the tile would take it now.
bool TakesTap(const IChip& chip) {
    return chip.OnField() && chip.Interactable() && !chip.Overlap() && !chip.IsBlocked;
}

}

Task<Handle<IChip>> FieldInput::PickChip(CancellationToken ct) {
    _keepTap = false;
    const Task<Handle<IChip>> pick = _pickSource.Start(this, ct);
    const Handle<IChip> kept = _kept;
    DropOpeningTap();
    if (kept && TakesTap(*kept))
        _pickSource.Complete(kept);
    return pick;
}

void FieldInput::KeepOpeningTap() {
    _keepTap = true;
    DropOpeningTap();
}

void FieldInput::Keep(const Handle<IChip>& chip) {
    _kept = chip;
    Input::OnPointerDown().Subscribe(this, &FieldInput::DropOpeningTap);
    Input::OnKeyDown().Subscribe(this, &FieldInput::DropOpeningTap);
}

void FieldInput::DropOpeningTap() {
    _kept = nullptr;
    Input::OnPointerDown().Unsubscribe(this);
    Input::OnKeyDown().Unsubscribe(this);
}

void FieldInput::OnChipClick(const TapInfo& tapInfo) {
    // The last tiles of a stage's opening look in place a few frames before the first turn starts. A press on another
    // tile has dropped the one kept before it.
    if (_keepTap && !_kept && !tapInfo.Blocked && !_pickSource.IsPending() && StandsInPlace(*tapInfo.Chip))
        Keep(tapInfo.Chip);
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
