#pragma once

#include "core/pools/pool_behavior.h"
#include "core/pools/pool_config.h"
#include "core/pools/pool_system.h"
#include "runtime/loop.h"

namespace Pelagrin::Core::PoolSystem {

/// One pool. It grows by one when a rent finds it empty, and never shrinks.
class PoolSource final : public IPoolSourceBase {
public:
    /// Without a container the instances are not injected.
    PoolSource(PoolObjectData data, Handle<Node> root, Ref<Container> container);

    /// Makes the configured number of instances.
    void Fill();
    /// Makes instances until the configured number is there, or until the share is over; true when they are all there.
    bool Fill(FrameShare& share);
    Object& Rent(const RentOptions& options) override;
    void Return(Object& target) override;
    void ReturnAll() override;
    /// Destroys every instance at once. Handles to the pool turn false.
    void Dispose();

    int Count(PoolState state) const;
    void Report() const;

private:
    struct PoolObject {
        Ref<Object> Target;
        Ref<PoolBehavior> Behavior;
    };

    PoolObject Create();
    PoolObject TakeFree();
    void Execute(const PoolObject& object, PoolState state);

    PoolObjectData _data;
    Handle<Node> _root;
    Ref<Container> _container;
    std::vector<PoolObject> _inPool;
    std::vector<PoolObject> _inUse;
    int _disposedCount = 0;
    /// Of the configured number, those made ahead of use.
    int _made = 0;
};

}
