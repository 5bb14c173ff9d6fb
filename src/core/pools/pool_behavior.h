#pragma once

#include "core/pools/reset.h"
#include "engine/scene/component.h"

namespace Pelagrin::Core::PoolSystem {

ENUM(PoolState, None, InPool, InUse, Disposed);

/// The pool adds this, or the subclass that its configuration names, to every instance.
class PoolBehavior : public Component {
public:
    /// Asks the pool for a change of state.
    Event<PoolState> OnRequestState;

    void Initialize(Handle<Node> root);
    PoolState State() const { return _state; }
    /// For the pool: activates the instance, puts it away or destroys it.
    void SetState(PoolState state);
    void Return() { OnRequestState.Invoke(PoolState::InPool); }

    virtual void ResetState();
    virtual void Dispose() { GetNode().Destroy(); }

protected:
    void WhenDestroyed() override;

private:
    PoolState _state = PoolState::None;
    Handle<Node> _root;
    std::vector<Handle<IReset>> _reset;
};

inline namespace PoolSystemExtensions {

/// For an object that may or may not come from a pool: returns it if it does, and destroys it otherwise.
void TryReturn(Borrowed<Node> node, bool immediate = false);

}

}
