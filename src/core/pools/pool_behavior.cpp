/*
 * Carries out the state changes of one pooled instance. Return and destruction only raise
 * OnRequestState; the pool source answers by updating its lists and calling SetState, which acts
 * on the node. Initialize must run before the first change to InPool, which needs the root and the
 * reset list.
 */
#include "core/pools/pool_behavior.h"

namespace Pelagrin::Core::PoolSystem {

REGISTER_TYPE(PoolBehavior, OPERATION(Return));

void PoolBehavior::Initialize(Handle<Node> root) {
    _root = root;
    _reset.clear();
    // Lasting handles, because ordinary ones turn false each time the instance goes back.
    for (const Handle<IReset>& reset : GetComponentsInChildren<IReset>(Search::All))
        _reset.push_back(Handle<IReset>::Lasting(reset.Get()));
    // Stable, so that components of equal order reset in the order they were found.
    std::ranges::stable_sort(_reset, {}, [](const Handle<IReset>& reset) { return reset->Order(); });
}

void PoolBehavior::SetState(PoolState state) {
    _state = state;
    if (state == PoolState::InUse) {
        GetNode().SetActive(true);
    } else if (state == PoolState::InPool) {
        GetNode().SetActive(false);
        GetNode().SetParent(_root, Keep::World);
        ResetState();
    } else if (state == PoolState::Disposed) {
        Dispose();
    }
}

void PoolBehavior::ResetState() {
    for (const Handle<IReset>& reset : _reset) {
        if (reset)
            reset->ResetState();
    }
}

void PoolBehavior::WhenDestroyed() {
    // Tells the pool of a destruction it did not order; once Disposed, there is nothing left to
    // report.
    if (_state != PoolState::Disposed)
        OnRequestState.Invoke(PoolState::Disposed);
}

void PoolSystemExtensions::TryReturn(Borrowed<Node> node, bool immediate) {
    if (!node)
        return;
    if (const Handle<PoolBehavior> behavior = node->GetComponent<PoolBehavior>())
        behavior->Return();
    else if (immediate)
        node->DestroyNow();
    else
        node->Destroy();
}

}
