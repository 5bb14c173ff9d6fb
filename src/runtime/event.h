#pragma once

#include "runtime/object.h"

#include <functional>
#include <type_traits>

namespace Pelagrin {

namespace Detail {

/// One handler, tied to the object that owns it.
class Connection {
public:
    using ErasedCall = void (*)();

    /// Takes over `closure`. Without an owner, the handler lasts as long as whoever holds it.
    static std::shared_ptr<Connection> Open(const Object* owner, void* closure, void (*destroy)(void*),
                                            ErasedCall call);

    Connection(Object* owner, void* closure, void (*destroy)(void*), ErasedCall call)
        : _owner(owner), _closure(closure), _destroy(destroy), _call(call) {}
    Connection(const Connection&) = delete;
    ~Connection();

    bool IsActive() const { return _active; }
    /// Whether a delivery now would be acted on.
    bool IsHeard() const { return _active && (!_heard || _heard()); }
    void HeardOnlyWhile(std::function<bool()> heard) { _heard = std::move(heard); }
    const Object* Owner() const { return _owner; }
    void End();

    template <class... Args>
    void Call(const Args&... args) {
        if (!_active)
            return;
        Delivery delivery(*this);
        reinterpret_cast<void (*)(void*, const Args&...)>(_call)(_closure, args...);
    }

private:
    /// Keeps the owner and the closure alive while the handler runs, whatever the handler does.
    class Delivery {
    public:
        explicit Delivery(Connection& connection);
        ~Delivery();

    private:
        Connection& _connection;
        StrongPointer _owner;
    };

    void FreeClosure();

    Object* _owner;
    void* _closure;
    void (*_destroy)(void*);
    ErasedCall _call;
    std::function<bool()> _heard;
    int _deliveries = 0;
    bool _active = true;
};

template <class... Args, class Owner, class F>
std::shared_ptr<Connection> Connect(Owner* owner, F handler) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        return Connect<Args...>(owner, [owner, handler](const Args&... args) {
            if constexpr (requires { (owner->*handler)(args...); })
                (owner->*handler)(args...);
            else
                (owner->*handler)();
        });
    } else {
        void (*call)(void*, const Args&...) = [](void* closure, const Args&... args) {
            F& function = *static_cast<F*>(closure);
            if constexpr (requires { function(args...); })
                function(args...);
            else
                function();
        };
        return Connection::Open(
            owner, new F(std::move(handler)), [](void* closure) { delete static_cast<F*>(closure); },
            reinterpret_cast<Connection::ErasedCall>(call));
    }
}

}

/// Lets a subscription be ended early. Dropping it changes nothing: a subscription ends with its owner.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(const std::shared_ptr<Detail::Connection>& connection) : _connection(connection) {}

    void Dispose();
    bool IsActive() const;
    /// For a handler that only passes the delivery on, or that acts only at times: while `heard` answers false, the
    /// event does not count it as heard.
    Subscription& HeardOnlyWhile(std::function<bool()> heard);

private:
    std::weak_ptr<Detail::Connection> _connection;
};

/// Subscriptions and disposable objects that end together.
class DisposableGroup {
public:
    /// A disposed group disposes what is added at once.
    void Add(Subscription subscription);
    void Add(Ref<IDisposable> disposable);
    /// Disposes the members and stays usable.
    void Clear();
    void Dispose();
    bool IsDisposed() const { return _disposed; }

private:
    std::vector<std::function<void()>> _members;
    bool _disposed = false;
};

/// A stored function that does nothing once its owner has gone: `Callback<int> done{this, [this](int n) { ... }}`.
template <class... Args>
class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}
    template <class Owner, class F>
    Callback(Owner* owner, F handler) : _connection(Detail::Connect<Args...>(owner, std::move(handler))) {}

    /// For a function that captures only values and handles.
    template <class F>
    static Callback Unowned(F handler) {
        return {static_cast<Object*>(nullptr), std::move(handler)};
    }

    void operator()(const Args&... args) const {
        if (auto connection = _connection)
            connection->template Call<Args...>(args...);
    }
    explicit operator bool() const { return _connection && _connection->IsActive(); }
    Subscription AsSubscription() const { return Subscription(_connection); }
    const std::shared_ptr<Detail::Connection>& GetConnection() const { return _connection; }

private:
    std::shared_ptr<Detail::Connection> _connection;
};

class EventBase {
public:
    EventBase() = default;
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;
    EventBase(EventBase&&) = default;
    EventBase& operator=(EventBase&&) = default;

    /// Ends all of the owner's subscriptions to this event.
    void Unsubscribe(const Object* owner);
    /// Ends every subscription that has an owner. Those that a template wired stay.
    void Clear();
    bool HasSubscribers() const;
    /// Whether a delivery now would reach a handler that acts on it.
    bool IsHeard() const;

protected:
    using Connections = std::vector<std::shared_ptr<Detail::Connection>>;

    Subscription Add(std::shared_ptr<Detail::Connection> connection);

    Connections _connections;
};

/// Delivers synchronously, in subscription order, over a snapshot. It may be re-entered, and destroyed by a handler.
template <class... Args>
class Event : public EventBase {
public:
    /// `handler` is a lambda or a member function of the owner, and takes all of the arguments or none.
    template <class Owner, class F>
    Subscription Subscribe(Owner* owner, F handler) {
        return Add(Detail::Connect<Args...>(owner, std::move(handler)));
    }
    Subscription Subscribe(const Callback<Args...>& callback) { return Add(callback.GetConnection()); }

    void Invoke(Args... args) const {
        if (_connections.empty())
            return;
        for (const auto& connection : Connections(_connections))
            connection->template Call<Args...>(args...);
    }
};

}
