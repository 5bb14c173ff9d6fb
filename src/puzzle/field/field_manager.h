#pragma once

#include "puzzle/field/field_input.h"
#include "puzzle/game/chip_info.h"

namespace Mahjong::Field {

/// The session's one owner of the field.
class IFieldManager : public virtual Object {
public:
    Event<Handle<IChip>> OnChipRemoved;
    bool OverlapUpdateEnabled = true;

    /// Empty before the first stage.
    virtual Ref<IField> Field() const = 0;
    /// Runs no covering pass.
    virtual void SetField(Ref<IField> field) = 0;
    virtual FieldInput& Input() const = 0;

    virtual Task<Handle<IChip>> PickChip(CancellationToken ct) = 0;
    virtual Task<ChipList> ExternalPick(CancellationToken ct) = 0;
    /// Reports tiles that the slot row took in without a tap.
    virtual void CallPicked(const ChipList& chips) = 0;

    virtual void RemoveChip(Handle<IChip> chip) = 0;
    virtual void DestroyChip(Handle<IChip> chip, DestroyArgs args = {}) = 0;

    /// The covering pass.
    virtual void OverlapUpdate() = 0;
    /// False shows every tile as free; true shows each as it really is.
    virtual void SetFakeOverlap(bool overlap) = 0;
};

class FieldManager : public IFieldManager {
public:
    Event<ChipInfo> OnChipPreDestroyed;
    Event<> OnOverlapExecuted;

    Ref<IField> Field() const override { return _field; }
    void SetField(Ref<IField> field) override;
    FieldInput& Input() const override { return *_input; }

    Task<Handle<IChip>> PickChip(CancellationToken ct) override { return _input->PickChip(ct); }
    Task<ChipList> ExternalPick(CancellationToken ct) override { return _input->ExternalPick(ct); }
    void CallPicked(const ChipList& chips) override { _input->OnExternalPick(chips); }

    void RemoveChip(Handle<IChip> chip) override;
    void DestroyChip(Handle<IChip> chip, DestroyArgs args = {}) override;

    void OverlapUpdate() override;
    void SetFakeOverlap(bool overlap) override;

private:
    Ref<FieldInput> _input = New<FieldInput>();
    Ref<IField> _field;
};

}
