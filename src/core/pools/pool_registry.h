#pragma once

#include "core/pools/pool_source.h"
#include "runtime/container.h"

namespace Pelagrin::Core::PoolSystem {

/// Owns the pools, and the root under which their instances wait through every change of scene.
class PoolSystem final : public IPoolSystem, public IDisposable {
public:
    explicit PoolSystem(const std::vector<Ref<PoolSystemConfig>>& configs);

    Task<> InitializePoolSystem() override;
    Handle<IPoolSourceBase> FindPool(TypeId type, const std::string& id) override;
    Handle<IPoolSourceBase> FindMadePool(TypeId type, const std::string& id) override;
    void Dispose() override;

    /// The container that injects the Di instances of the pools made from now on.
    void SetContainer(Container& container) { _localContainer = &container; }
    /// Logs the counts of every pool.
    void Report() const;

private:
    struct Entry {
        PoolObjectData Data;
        Ref<PoolSource> Source;
    };

    void CreatePool(Entry& entry);
    /// Fills the pool, all of it without a share. A faulty template is logged, and its pool stays as it is.
    static bool Fill(PoolSource& source, FrameShare* share);
    void ClearPools();
    Ref<Container> ContainerFor(FactoryTypes factory) const;

    Inject<Container> _container;
    Handle<Container> _localContainer;
    Handle<Node> _root;
    std::vector<Entry> _entries;
};

}
