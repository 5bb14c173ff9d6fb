#pragma once

#include "puzzle/api/booster_type.h"
#include "puzzle/mechanics/blockers/blocker_view.h"

namespace Mahjong::Mechanics {

/// What stays on a slot for the whole session, while creatures come and go.
class IStaticSlotView : public virtual IDisposable {};

/// What a slot asks of its creature. Creatures are pooled, so a handle to one dies when it has left.
class IMechanicSlotView : public virtual Object {
public:
    /// Whether it plays a step that must not be cut.
    virtual bool Busy() const = 0;
    /// Starts its appearance on the slot of that index.
    virtual void Initialize(int index) = 0;
    /// Before `Initialize`.
    virtual void WithStatic(Handle<IStaticSlotView> view) = 0;
    virtual void Move(Handle<Node> point) = 0;
    /// While true, it keeps out of the face of the returned tile behind it.
    virtual void Stoop(bool stooped) = 0;
    virtual void BoosterEnded(BoosterType booster) = 0;
    virtual void BoosterStarted(BoosterType booster) = 0;
    /// Ends when the view is back in its pool.
    virtual Task<> Dispose(DisposeArgs args) = 0;
};

}
