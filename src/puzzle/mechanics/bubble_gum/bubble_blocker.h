#pragma once

#include "puzzle/chip/collect_animation.h"
#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

class IBubbleView : public virtual IBlockerView {
public:
    using IBlockerView::Initialize;
    virtual void Initialize(const ChipList& chips) = 0;
    virtual void PlayBlocked() = 0;
    virtual Ref<ICollectAnimation> Collect() = 0;
};

/// Gum that holds tiles together: they can only be taken at once.
class BubbleBlocker : public IBlocker {
public:
    BubbleBlocker(ChipList targets, Handle<IBlockerView> view);

    Handle<IChip> Target() const override { return _targets.front(); }
    ChipList Targets() const override { return _targets; }
    bool IsBlock() const override { return true; }
    bool Fake() const override { return true; }
    bool YieldsToTap() const override;
    MechanicsTypes Type() const override { return MechanicsTypes::BubbleGum; }
    void Play(EffectTypes effect) override;
    void Booster(BoosterType booster, bool start) override;
    void Dispose(DisposeArgs args) override;

    bool Collected() const { return _collected; }
    void PlayBlocked() { _view->PlayBlocked(); }
    /// `onDispose` is called when the animation has run to its end, before the slot row moves the tiles.
    Ref<ICollectAnimation> Collect(Callback<> onDispose);

private:
    Task<> AwaitCollect(Task<bool> complete, Callback<> onDispose);

    ChipList _targets;
    /// Empty once disposed.
    Handle<IBubbleView> _view;
    bool _collected = false;
};

}
