#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

class IMapBlockerView : public virtual IBlockerView {
public:
    using IBlockerView::Initialize;
    /// The route, from its head to its tail.
    virtual void Initialize(const ChipList& chips) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual void SetTail(const Handle<IChip>& chip) = 0;
    virtual void UpdateTail(const Handle<IChip>& chip) = 0;
    virtual void ChipRemoved(const Handle<IChip>& chip) = 0;
};

/// Holds a route of tiles, and rolls up from the route's tail.
class MapBlocker : public IBlocker {
public:
    MapBlocker(ChipList route, Handle<IBlockerView> view);

    Handle<IChip> Target() const override { return _route.empty() ? nullptr : _route.front(); }
    Handle<IChip> Tail() const { return _route.empty() ? nullptr : _route.back(); }
    ChipList Targets() const override { return _route; }
    bool IsBlock() const override { return true; }
    bool Fake() const override { return true; }
    MechanicsTypes Type() const override { return MechanicsTypes::Map; }
    void Play(EffectTypes effect) override;
    void Booster(BoosterType booster, bool start) override;
    void Dispose(DisposeArgs args) override;

    /// Answers whether the map is used up.
    bool RemoveChip(const Handle<IChip>& chip);
    void Update(const Handle<IChip>& tail);
    void Hide() { SetVisibility(false); }
    void Show() { SetVisibility(true); }

private:
    int Hp() const;
    void SetVisibility(bool visible);

    ChipList _route;
    /// Empty once disposed.
    Handle<IMapBlockerView> _view;
};

}
