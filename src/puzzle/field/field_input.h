#pragma once

#include "puzzle/field/field.h"
#include "puzzle/utils/pending_pick.h"

namespace Mahjong::Field {

/// Turns taps on tiles into the picks that a turn waits for. A tap while no pick is pending is dropped, but for one
/// that the stage's opening keeps for its first turn.
class FieldInput : public virtual Object {
public:
    /// A tap on a free tile that a blocker holds, while a pick is pending.
    Event<Handle<IChip>> OnBlockedClick;

    void AddChips(const ChipList& chips);
    void AddChip(const Handle<IChip>& chip);
    void RemoveChips(const ChipList& chips);
    void RemoveChip(const Handle<IChip>& chip);

    /// Each cancels the pending pick of its kind.
    Task<Handle<IChip>> PickChip(CancellationToken ct);
    Task<ChipList> ExternalPick(CancellationToken ct) { return _externalPickSource.Start(this, ct); }
    void CancelPick() { _pickSource.Cancel(); }
    void CancelExternalPick() { _externalPickSource.Cancel(); }
    void OnExternalPick(const ChipList& chips) { _externalPickSource.Complete(chips); }
    /// Whether a tap would take a tile now.
    bool IsPickPending() const { return _pickSource.IsPending(); }
    /// From a stage's opening until its first pick, a tap on a free tile that stands in its place is kept, and that
    /// pick takes it if the tile is still free then. Any press or key after it drops it: the player went on to
    /// something else (the settings, the back button, a popup that came first).
    void KeepOpeningTap();
    /// Forgets a kept tap: a lesson that starts before the first turn shows that turn's move itself.
    void DropOpeningTap();

private:
    void OnChipClick(const TapInfo& tapInfo);
    void Keep(const Handle<IChip>& chip);

    PendingPick<Handle<IChip>> _pickSource;
    bool _keepTap = false;
    Handle<IChip> _kept;
    PendingPick<ChipList> _externalPickSource;
};

}
