#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

class IGeneratorBlockerView : public virtual IBlockerView {
public:
    static constexpr float SHOW_TIME_MAX = 0.3f;

    /// While its opening plays.
    virtual bool Busy() const = 0;
    using IBlockerView::Initialize;
    virtual void Initialize(const ChipList& targets, const Handle<IChip>& conveyor) = 0;
    /// Sends the tile to the conveyor's spot. `moveEnd` comes even if the tile is taken, or the generator breaks,
    /// first.
    virtual void Move(const Handle<IChip>& chip, Callback<> moveEnd) = 0;
    /// The tile has left the stack, and is an ordinary one again.
    virtual void Remove(const Handle<IChip>& chip) = 0;
    /// A bomb is about to take the tile out of the stack.
    virtual void MarkTaken(const Handle<IChip>& chip) = 0;
    virtual void SetTarget(const Handle<IChip>& chip) = 0;
    virtual void SetConveyor(const Handle<IChip>& chip) = 0;
    virtual void UpdateCounter(int count) = 0;
    /// False as a shuffle starts, true as it ends.
    virtual void ShuffleEffect(bool state) = 0;
};

/// A stack of tiles that feeds a second place, the conveyor's spot, one tile at a time.
class GeneratorBlocker : public IBlocker {
public:
    /// With the tile that arrived, and whether it was the last.
    using MoveEnd = Callback<Ref<GeneratorBlocker>, Handle<IChip>, bool>;

    /// `targets` is the stack, from the top.
    GeneratorBlocker(ChipList targets, Handle<IBlockerView> view, Handle<IChip> conveyor);

    Handle<IChip> Target() const override { return _targets.empty() ? nullptr : _targets.front(); }
    ChipList Targets() const override { return _targets; }
    bool IsBlock() const override { return true; }
    bool Fake() const override { return true; }
    MechanicsTypes Type() const override { return MechanicsTypes::Generator; }
    void Play(EffectTypes effect) override;
    void Booster(BoosterType booster, bool start) override;
    void Dispose(DisposeArgs args) override;

    /// The tile on the spot, or on its way there; empty when there is none.
    Handle<IChip> Conveyor() const { return _conveyor; }
    int Hp() const { return Count(_targets); }
    bool Busy() const { return _view && _view->Busy(); }

    /// Makes the top tile the conveyor's. Both answer whether the stack is now empty.
    bool Move(MoveEnd moveEnd);
    bool Remove(const Handle<IChip>& chip);
    void RemoveConveyor() { SetConveyor(nullptr); }
    void MarkTaken(const Handle<IChip>& chip);
    void ShuffleEffect(bool state);

private:
    void SetConveyor(Handle<IChip> chip);

    ChipList _targets;
    Handle<IChip> _conveyor;
    /// Empty once disposed.
    Handle<IGeneratorBlockerView> _view;
};

}
