#pragma once

#include "puzzle/mechanics/blockers/blocker.h"
#include "runtime/task.h"

namespace Mahjong::Mechanics {

/// A `state` of true is closed.
class ICurtainBlockerView : public virtual IBlockerView {
public:
    virtual void PlayShuffle() = 0;
    virtual void SetInitialState(bool state) = 0;
    virtual void ChangeState(bool state) = 0;
};

/// Opens and closes with every move while it is in sight, and holds its tile while it is closed.
class CurtainBlocker : public BlockerBase {
public:
    static constexpr int DELAY_FRAMES = 2;

    CurtainBlocker(Handle<IChip> target, Handle<IBlockerView> view, bool closed);

    MechanicsTypes Type() const override { return MechanicsTypes::Curtain; }
    void Dispose(DisposeArgs args) override;

    /// Toggles it a little later. Requests that come meanwhile count as the same one.
    Task<> ChangeState();
    void ShuffleEffect();

private:
    Handle<ICurtainBlockerView> _curtain;
    CancellationSource _cts;
    bool _changing = false;
};

}
