#pragma once

#include "puzzle/mechanics/blockers/blocker_view.h"

namespace Mahjong::Mechanics {

/// The state of one mechanic on one or more tiles. Its controller decides what happens to it; its view shows that.
class IBlocker : public virtual Object {
public:
    Event<IBlocker&, bool> OnBlockChanged;

    virtual Handle<IChip> Target() const = 0;
    virtual ChipList Targets() const = 0;
    /// While true, a tap on one of its tiles takes nothing and arrives as a blocked click.
    virtual bool IsBlock() const = 0;
    /// The search for a dead end counts the tiles of a fake blocker as free.
    virtual bool Fake() const = 0;
    /// Whether a blocked click on it would make it give way now.
    virtual bool YieldsToTap() const { return false; }
    virtual MechanicsTypes Type() const = 0;

    virtual void Play(EffectTypes effect) = 0;
    virtual void Booster(BoosterType booster, bool start) = 0;
    virtual void Dispose(DisposeArgs args) = 0;
};

using BlockerList = std::vector<Ref<IBlocker>>;

/// A blocker on one tile.
class BlockerBase : public IBlocker {
public:
    Handle<IChip> Target() const final { return _target; }
    ChipList Targets() const override { return {_target}; }
    bool IsBlock() const final { return _isBlock; }
    bool Fake() const override { return false; }

    /// Reaches the view only while the tile is uncovered.
    void Play(EffectTypes effect) override;
    void Booster(BoosterType booster, bool start) override;
    /// Disposes the view, once.
    void Dispose(DisposeArgs args) override;

protected:
    /// Initializes the view with the tile.
    BlockerBase(Handle<IChip> target, Handle<IBlockerView> view);

    void SetTarget(Handle<IChip> target);
    void SetIsBlock(bool isBlock);
    /// Reaches the view whatever covers the tile.
    void PlayOnView(EffectTypes effect);

private:
    Handle<IChip> _target;
    Handle<IBlockerView> _view;
    bool _isBlock = false;
};

/// Holds its tile until its hit points are used up.
class DamageBlocker : public BlockerBase {
public:
    int Hp() const { return _hp; }
    /// Takes one hit point, and answers whether that was the last.
    bool GetDamage();

protected:
    DamageBlocker(int hp, Handle<IChip> target, Handle<IBlockerView> view);

private:
    int _hp;
    Handle<IDamageBlockerView> _damageView;
};

/// Whether a tile of a higher layer covers it. A tile that has gone is not covered.
inline bool IsOverlapped(Borrowed<IChip> chip) {
    return NotNull(chip) && chip->Overlap();
}

}
