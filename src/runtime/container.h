#pragma once

#include "runtime/inject.h"
#include "runtime/signal_bus.h"

#include <functional>
#include <unordered_map>

namespace Pelagrin {

/// Built with its container's eager objects, and initialized in binding order after all of them exist.
class FrameShare;

class IInitializable : public virtual Object {
public:
    virtual void Initialize() = 0;
};

/// Ticked every frame from its container's initialization on.
class ITickable : public virtual Object {
public:
    virtual void Tick() = 0;
};

/// One single instance, and the types under which it can be asked for.
class Binding {
public:
    /// Made when the container is built, even if nobody asks.
    Binding& Eager();
    /// Eager, and its making costs a frame, such as reading a large document: a container built a share at a time
    /// makes it in a share of its own, before the others, so that it does not join the objects that need it.
    Binding& Alone();
    /// Narrows the binding from the class and all its bases to just these types.
    template <class... Types>
    Binding& As() {
        return As({TypeId::Of<Types>()...});
    }
    /// Takes types out of the binding: for twin classes, of which only one answers for a shared interface.
    template <class... Types>
    Binding& Except() {
        return Except({TypeId::Of<Types>()...});
    }
    /// Found only by those who ask with this id.
    Binding& WithId(std::string id);

private:
    friend class Container;

    Binding& As(std::vector<TypeId> types);
    Binding& Except(const std::vector<TypeId>& types);
    bool Serves(TypeId type) const;
    /// Whether building the container makes it.
    bool IsMadeByBuild() const;

    TypeId _class;
    std::vector<TypeId> _types;
    std::string _id;
    std::function<Ref<Object>()> _create;
    Ref<Object> _instance;
    bool _eager = false;
    bool _alone = false;
    bool _creating = false;
};

/// Holds single instances and hands them to `Inject` members. A child shadows its parent. Each container is a scope,
/// and lives until it or its parent is disposed. `Inject<Container>` and `Inject<SignalBus>` are always bound.
class Container final : public Object {
public:
    static Ref<Container> CreateRoot();
    Ref<Container> CreateChild();
    Container* Parent() const { return _parent.Get(); }

    /// Binds T, made with `args` when first needed, to its class and all its bases.
    template <class T, class... Args>
    Binding& Bind(Args... args) {
        return Add(typeid(T), [this, args...] { return Ref<Object>(Instantiate<T>(args...)); });
    }
    /// Binds an object that exists to its own class and all its bases. It is not injected.
    Binding& BindInstance(Borrowed<Object> instance);
    /// Binds T and its bases to what `create` answers when it is first needed.
    template <class T>
    Binding& BindFactory(std::function<Ref<T>()> create) {
        return Add(typeid(T), [create] { return Ref<Object>(create()); });
    }
    /// Takes T out of this container's own bindings, so that another can take its place.
    template <class T>
    void Unbind() {
        Unbind(TypeId::Of<T>());
    }
    template <class T>
    bool HasBinding() const {
        return HasBinding(TypeId::Of<T>());
    }

    /// Throws, naming the chain that asked, when nothing or more than one thing is bound.
    template <class T>
    Ref<T> Resolve(std::string_view id = {}) {
        return Resolve(TypeId::Of<T>(), id).template As<T>();
    }
    template <class T>
    Ref<T> TryResolve(std::string_view id = {}) {
        return TryResolve(TypeId::Of<T>(), id).template As<T>();
    }
    template <class T>
    std::vector<Ref<T>> ResolveAll() {
        std::vector<Ref<T>> all;
        for (const Ref<Object>& object : ResolveAll(TypeId::Of<T>()))
            all.push_back(object.As<T>());
        return all;
    }

    /// Makes a T in this scope without binding it. `args` go to its constructor.
    template <class T, class... Args>
    Ref<T> Instantiate(Args&&... args) {
        Request request(TypeId::Of<T>());
        return New<T>(std::forward<Args>(args)...);
    }
    /// Moves an existing object into this scope and fills its `Inject` members, also for a second time.
    void InjectInto(Object& object);

    /// Makes the eager and the initializable objects.
    void Build();
    /// The same a share at a time, such as a frame's: answers false when the share ran out before the last was made,
    /// and goes on from there at the next call.
    bool Build(FrameShare& share);
    /// Builds, if that has not happened, and then initializes. A failure is logged and the others still run.
    void Initialize();
    /// Disposes the children, then the disposable objects that were made, last first, once each. Then the objects of
    /// its scope hear no more events and their coroutines stop: a suspended one never resumes, and one that starts
    /// from now on runs to its first wait. The scope closes at the end of the frame; until then everything can still
    /// be resolved.
    void Dispose();
    bool IsDisposed() const { return _disposed; }
    /// At shutdown.
    static void DisposeAll();

    SignalBus& Signals() const { return *_signals; }

    /// Makes every binding of this container, as if each were asked for, and answers what is wrong, one line each: a
    /// class bound twice, a dependency (lazy ones too) that nothing binds or that several bindings answer for, and a
    /// circle. Each names the chain that asked.
    std::vector<std::string> Check();

    Ref<Object> Resolve(TypeId type, std::string_view id = {});
    Ref<Object> TryResolve(TypeId type, std::string_view id = {});
    std::vector<Ref<Object>> ResolveAll(TypeId type);

    /// Use `CreateRoot` or `CreateChild`.
    explicit Container(Ref<Container> parent);

private:
    friend class Loop;

    /// One link of the chain that an error message shows.
    struct Request {
        explicit Request(TypeId asker);
        ~Request();
    };

    static Ref<Container> Create(Ref<Container> parent);
    static void CloseDisposed();

    Binding& Add(const std::type_info& type, std::function<Ref<Object>()> create);
    void Unbind(TypeId type);
    bool HasBinding(TypeId type) const;
    std::vector<Binding*> OwnBindings(TypeId type) const;
    static Ref<Object> InstanceOf(Binding& binding);
    void Close();

    Ref<Container> _parent;
    Ref<SignalBus> _signals;
    std::vector<std::unique_ptr<Binding>> _bindings;
    std::unordered_map<std::string_view, std::vector<Binding*>> _bindingsByType;
    /// The bindings before it are made, as far as `Build` goes.
    size_t _built = 0;
    bool _aloneBuilt = false;
    bool _initialized = false;
    bool _disposed = false;
};

}
