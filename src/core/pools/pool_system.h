#pragma once

#include "engine/scene/node.h"
#include "runtime/task.h"
#include "runtime/type_name.h"

namespace Pelagrin::Core::PoolSystem {

/// Where a rented object goes. It keeps its placement in the world, its scale too, but for what is set here.
struct RentOptions {
    Handle<Node> Parent;
    /// In the world, in degrees about z.
    std::optional<float> Rotation;
    std::optional<Vec3> Position;
    std::optional<Vec3> LocalPosition;
    bool ActiveSelf = true;
};

/// A pool, whatever it holds. Features use IPoolSource.
class IPoolSourceBase : public virtual Object {
public:
    virtual Object& Rent(const RentOptions& options) = 0;
    virtual void Return(Object& target) = 0;
    virtual void ReturnAll() = 0;
};

template <class T>
class IPoolSource;

class IPoolSystem : public virtual Object {
public:
    /// Destroys all pools with their instances, and makes every configured one anew.
    virtual Task<> InitializePoolSystem() = 0;

    /// May be asked for at any time and kept: it finds its pool on first use, and again after the pools were remade.
    template <class T>
    Ref<IPoolSource<T>> GetPool(std::string id = {}) {
        return Make<IPoolSource<T>>(this, std::move(id));
    }
    /// Makes the pool now if need be. Empty when none is configured.
    template <class T>
    Ref<IPoolSource<T>> ForceGetPool(std::string id = {}) {
        return FindPool(TypeId::Of<T>(), id) ? GetPool<T>(id) : nullptr;
    }

    /// The pool as it stands, without making it: empty, with an error logged, while it is not made.
    template <class T>
    Ref<IPoolSource<T>> GetPoolNonLazy(std::string id = {}) {
        return FindMadePool(TypeId::Of<T>(), id) ? GetPool<T>(id) : nullptr;
    }

    /// Makes the pool if need be; logs an error when none is configured.
    virtual Handle<IPoolSourceBase> FindPool(TypeId type, const std::string& id) = 0;
    /// Only a pool that is made already; logs an error otherwise.
    virtual Handle<IPoolSourceBase> FindMadePool(TypeId type, const std::string& id) = 0;
};

/// A feature's way to its pool. On return, handles to the T and to its node turn false; a part of the object that
/// holds either across uses takes `Handle::Lasting`, as the fields of a template do.
template <class T>
class IPoolSource final : public Object {
public:
    IPoolSource(Handle<IPoolSystem> poolSystem, std::string id)
        : _poolSystem(std::move(poolSystem)), _id(std::move(id)) {}

    /// Empty only when no such pool is configured.
    Handle<T> Rent(const RentOptions& options = {}) {
        return Pool() ? dynamic_cast<T*>(&_pool->Rent(options)) : nullptr;
    }
    /// Does nothing for an object that is already back, or destroyed.
    void Return(Borrowed<T> target) {
        if (target && Pool())
            _pool->Return(*target);
    }
    void ReturnAll() {
        if (Pool())
            _pool->ReturnAll();
    }

private:
    IPoolSourceBase* Pool() {
        if (!_pool && _poolSystem)
            _pool = _poolSystem->FindPool(TypeId::Of<T>(), _id);
        return _pool.Get();
    }

    Handle<IPoolSystem> _poolSystem;
    std::string _id;
    Handle<IPoolSourceBase> _pool;
};

}
