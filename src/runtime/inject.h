#pragma once

#include "runtime/object.h"
#include "runtime/type_name.h"

namespace Pelagrin {

namespace Detail {

/// A member that a container fills. It finds its object by itself, so a dependency is written only once.
class InjectionPoint {
public:
    enum class Kind { Required, Optional, Lazy, All };

    InjectionPoint(TypeId type, Kind kind, std::string_view id);
    InjectionPoint(const InjectionPoint&) = delete;
    InjectionPoint& operator=(const InjectionPoint&) = delete;

    static void FillAll(Object& owner, Container& container);
    /// Resolves the owner's lazy dependencies now, as their first use would.
    static void FillLazy(Object& owner);
    /// From now on the owner only watches its dependencies.
    static void WeakenAll(Object& owner);

protected:
    Object* Find() const;
    Object& Require() const;

    std::vector<Ref<Object>> _kept;

private:
    void Fill(Container& container);

    TypeId _type;
    Kind _kind;
    std::string_view _id;
    Object* _owner = nullptr;
    InjectionPoint* _next = nullptr;
    mutable Handle<Object> _target;
};

template <class T, InjectionPoint::Kind K>
class Dependency : public InjectionPoint {
public:
    Dependency() : InjectionPoint(TypeId::Of<T>(), K, {}) {}
    /// Asks for the binding made `WithId`.
    explicit Dependency(const char* id) : InjectionPoint(TypeId::Of<T>(), K, id) {}

    T* Get() const { return dynamic_cast<T*>(Find()); }
    T* operator->() const { return dynamic_cast<T*>(&Require()); }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Find() != nullptr; }

    template <class U>
        requires std::convertible_to<T*, U*>
    operator Ref<U>() const {
        return Get();
    }
};

}

/// A dependency: `Inject<ISoundService> _sounds;`. The header need only declare T. It is filled before the
/// constructor's body runs, or, in a component, when the template is made and before the component is created.
template <class T>
using Inject = Detail::Dependency<T, Detail::InjectionPoint::Kind::Required>;
/// Empty when nothing is bound.
template <class T>
using InjectOptional = Detail::Dependency<T, Detail::InjectionPoint::Kind::Optional>;
/// Resolved at first use: for two services that need each other.
template <class T>
using InjectLazy = Detail::Dependency<T, Detail::InjectionPoint::Kind::Lazy>;

/// Every binding of T: the container's own in binding order, then its parent's.
template <class T>
class InjectAll : public Detail::InjectionPoint {
public:
    InjectAll() : InjectionPoint(TypeId::Of<T>(), Kind::All, {}) {}

    std::vector<Ref<T>> Items() const {
        std::vector<Ref<T>> items;
        for (const Ref<Object>& item : _kept)
            items.push_back(item.As<T>());
        return items;
    }
};

}
