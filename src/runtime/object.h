#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Pelagrin {

class Container;
class Object;
class Scope;
template <class T>
class Ref;

namespace Detail {

class Connection;
class Frame;
class InjectionPoint;

/// What a handle watches. It outlives its object for as long as a handle needs it.
struct Lifeline {
    Object* Target;
    uint32_t Users = 1;
    uint32_t Generation = 1;
};

class StrongPointer;
class WeakPointer;

[[noreturn]] void ThrowEmpty(const char* kind, const std::type_info& pointerType);

}

/// The base of everything with an identity: services, controllers, components, view inputs, shared records.
/// Inherit it virtually (`class ISoundService : public virtual Object`), so that a class may have many interfaces.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Scope& GetScope() const { return *_scope; }

    /// Makes a T in this object's scope and fills its `Inject` members from that scope's container.
    template <class T, class... Args>
    Ref<T> New(Args&&... args) const;

    /// Ends every subscription and callback that names this object as its owner.
    void EndSubscriptions();
    /// Drops this object's suspended coroutines: they never resume, and whoever awaits them sees a cancellation.
    void StopTasks();
    /// Turns every handle taken so far false. A pool calls this when it takes the object back.
    void RevokeHandles();
    bool IsDestroyed() const { return _destroyed; }

    static size_t LiveCount();

protected:
    /// Runs each time a container has filled the `Inject` members of an object that already existed.
    virtual void WhenInjected() {}
    /// Ends the object's life ahead of its memory: handles turn false and subscriptions end.
    void MarkDestroyed();

private:
    friend class Container;
    friend class Scope;
    friend class Detail::Connection;
    friend class Detail::Frame;
    friend class Detail::InjectionPoint;
    friend class Detail::StrongPointer;
    friend class Detail::WeakPointer;

    void DeleteSelf();
    void SeverLifeline();

    uint32_t _referenceCount = 1;
    uint32_t _frameCount = 0;
    bool _destroyed = false;
    Detail::Lifeline* _lifeline = nullptr;
    Detail::InjectionPoint* _injectionPoints = nullptr;
    std::vector<std::weak_ptr<Detail::Connection>> _connections;
    std::shared_ptr<Scope> _scope;
    size_t _indexInScope = 0;
};

namespace Detail {

class StrongPointer {
public:
    enum Adopting { Adopt };

    StrongPointer() = default;
    explicit StrongPointer(const Object* object) : _object(const_cast<Object*>(object)) {
        if (_object)
            ++_object->_referenceCount;
    }
    StrongPointer(Object* object, Adopting) : _object(object) {}
    StrongPointer(const StrongPointer& other) : StrongPointer(other._object) {}
    StrongPointer(StrongPointer&& other) noexcept : _object(other._object) { other._object = nullptr; }
    StrongPointer& operator=(StrongPointer other) noexcept {
        std::swap(_object, other._object);
        return *this;
    }
    ~StrongPointer() {
        if (_object && --_object->_referenceCount == 0)
            _object->DeleteSelf();
    }

    Object* Get() const { return _object; }

private:
    Object* _object = nullptr;
};

class WeakPointer {
public:
    WeakPointer() = default;
    explicit WeakPointer(const Object* object);
    WeakPointer(const WeakPointer& other) : _lifeline(other._lifeline), _generation(other._generation) {
        if (_lifeline)
            ++_lifeline->Users;
    }
    WeakPointer& operator=(WeakPointer other) noexcept {
        std::swap(_lifeline, other._lifeline);
        _generation = other._generation;
        return *this;
    }
    ~WeakPointer() {
        if (_lifeline && --_lifeline->Users == 0)
            delete _lifeline;
    }

    Object* Get() const {
        bool current = _lifeline && (_generation == AnyGeneration || _generation == _lifeline->Generation);
        return current ? _lifeline->Target : nullptr;
    }
    void IgnoreRevocation() { _generation = AnyGeneration; }
    bool SameAs(const WeakPointer& other) const {
        return _lifeline == other._lifeline &&
               (_generation == other._generation || _generation == AnyGeneration || other._generation == AnyGeneration);
    }

private:
    static constexpr uint32_t AnyGeneration = 0;

    Lifeline* _lifeline = nullptr;
    uint32_t _generation = AnyGeneration;
};

/// Tells the next `Object` constructor its scope, and its `Inject` members their container.
class Construction {
public:
    enum class Injection { Now, Later };

    /// Without a scope, the object joins the one whose constructor is running, or else the global scope.
    explicit Construction(Scope* scope, Injection injection = Injection::Now);
    Construction(const Construction&) = delete;
    ~Construction();

private:
    friend class Pelagrin::Object;
    friend class InjectionPoint;

    Construction* _outer;
    Scope* _scope;
    Injection _injection;
    Object* _object = nullptr;
};

}

/// Shared ownership of an `Object`. It can be made from `this`, and copied or dropped where T is only declared.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _owner(object), _typed(object) {}
    Ref(T* object, Detail::StrongPointer owner) : _owner(std::move(owner)), _typed(object) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) : _owner(other.Owner()), _typed(other.Get()) {}

    T* Get() const { return _owner.Get() ? _typed : nullptr; }
    T* operator->() const {
        if (!_owner.Get())
            Detail::ThrowEmpty("empty reference to", typeid(T*));
        return _typed;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return _owner.Get() != nullptr; }

    /// The same object seen as a U; empty if it is not one.
    template <class U>
    Ref<U> As() const {
        return dynamic_cast<U*>(_owner.Get());
    }
    const Detail::StrongPointer& Owner() const { return _owner; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return _owner.Get() == other.Owner().Get();
    }
    bool operator==(const Object* other) const { return _owner.Get() == other; }

private:
    Detail::StrongPointer _owner;
    T* _typed = nullptr;
};

/// Watches an `Object` without keeping it. False once the object is destroyed or back in its pool; use then throws.
/// A dead handle still compares equal to its copies, so it can be found in a list and removed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : _watch(object), _typed(object) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    Handle(const Ref<U>& object) : _watch(object.Owner().Get()), _typed(object.Get()) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    Handle(const Handle<U>& other) : _watch(other.Watch()), _typed(other.Get()) {}

    /// A handle that survives trips through a pool: for the parts of a pooled object to hold on one another.
    static Handle Lasting(T* object) {
        Handle handle(object);
        handle._watch.IgnoreRevocation();
        return handle;
    }

    T* Get() const { return _watch.Get() ? _typed : nullptr; }
    T* operator->() const {
        if (!_watch.Get())
            Detail::ThrowEmpty("dead or empty handle to", typeid(T*));
        return _typed;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return _watch.Get() != nullptr; }

    Ref<T> Lock() const { return Ref<T>(Get(), Detail::StrongPointer(_watch.Get())); }
    template <class U>
    Handle<U> As() const {
        return dynamic_cast<U*>(_watch.Get());
    }
    const Detail::WeakPointer& Watch() const { return _watch; }

    template <class U>
    bool operator==(const Handle<U>& other) const {
        return _watch.SameAs(other.Watch());
    }
    bool operator==(const Object* other) const { return _watch.Get() == other; }

private:
    Detail::WeakPointer _watch;
    T* _typed = nullptr;
};

/// A parameter that takes an object however the caller holds it: pointer, reference, `Ref`, `Handle` or `Inject`.
/// It is null for an empty or dead one. Never stored, and never a coroutine's parameter.
template <class T>
class Borrowed {
public:
    Borrowed() = default;
    Borrowed(std::nullptr_t) {}
    Borrowed(T* object) : _object(object) {}
    Borrowed(T& object) : _object(&object) {}
    template <class Holder>
        requires requires(const Holder& holder) {
            { holder.Get() } -> std::convertible_to<T*>;
        }
    Borrowed(const Holder& holder) : _object(holder.Get()) {}

    T* Get() const { return _object; }
    T* operator->() const {
        if (!_object)
            Detail::ThrowEmpty("dead or empty argument of type", typeid(T*));
        return _object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return _object != nullptr; }

private:
    T* _object = nullptr;
};

namespace Detail {

template <class T, class... Args>
Ref<T> Construct(Scope* scope, Construction::Injection injection, Args&&... args) {
    Construction construction(scope, injection);
    T* object = new T(std::forward<Args>(args)...);
    return Ref<T>(object, StrongPointer(object, StrongPointer::Adopt));
}

}

/// Makes an object that belongs to no container: a record, a payload, a view input.
/// Anything with dependencies, tasks or subscriptions is made with `New` or `Container::Instantiate`.
template <class T, class... Args>
Ref<T> Make(Args&&... args) {
    return Detail::Construct<T>(nullptr, Detail::Construction::Injection::Now, std::forward<Args>(args)...);
}

template <class T, class... Args>
Ref<T> Object::New(Args&&... args) const {
    return Detail::Construct<T>(_scope.get(), Detail::Construction::Injection::Now, std::forward<Args>(args)...);
}

class IDisposable : public virtual Object {
public:
    virtual void Dispose() = 0;
};

}

// The puzzle module and the kits stand on the same runtime and engine as the game.
namespace Mahjong {
using namespace Pelagrin;
}
namespace Vantrel {
using namespace Pelagrin;
}
