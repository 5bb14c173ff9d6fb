#pragma once

#include "puzzle/mechanics/blockers/blocker.h"
#include "runtime/task.h"

namespace Mahjong::Mechanics {

class IGullBlockerView : public virtual IBlockerView {
public:
    /// Ends normally, whether the gull has landed or has been removed on its way.
    virtual Task<> FlyTo(Handle<IChip> target) = 0;
    virtual void StartDrunk() = 0;
    virtual void EndDrunk() = 0;
    virtual void SitDown() = 0;
};

/// Holds the tile that it sits on, or is flying to.
class GullBlocker : public BlockerBase {
public:
    GullBlocker(Handle<IChip> target, Handle<IBlockerView> view);

    MechanicsTypes Type() const override { return MechanicsTypes::Gull; }
    void Dispose(DisposeArgs args) override;

    /// In flight.
    bool Busy() const { return _busy; }
    /// Sent away, even if it still has to land first.
    bool Disposed() const { return _disposed; }

    /// Ignored in flight.
    Task<> ChangeTarget(Handle<IChip> target);
    void StartDrunk() { Tell(&IGullBlockerView::StartDrunk); }
    void EndDrunk() { Tell(&IGullBlockerView::EndDrunk); }
    void SitDown() { Tell(&IGullBlockerView::SitDown); }
    /// Lets it land, calls back, and disposes it.
    Task<> DisposeCallback(Callback<> callback, DisposeArgs args);

private:
    void Tell(void (IGullBlockerView::*animation)());

    Handle<IGullBlockerView> _gullView;
    bool _busy = false;
    bool _disposed = false;
};

}
