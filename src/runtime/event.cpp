/*
 * Manages how long handlers live behind events, callbacks and subscriptions. An event or callback
 * holds its connection strongly, while a subscription and the owner hold it weakly. Ending a
 * connection marks it inactive at once, but its closure stays until no delivery is running, and
 * the event drops the entry at a later `Add`.
 */
#include "runtime/event.h"

#include "runtime/scope.h"

#include <algorithm>

namespace Pelagrin {

namespace Detail {

std::shared_ptr<Connection> Connection::Open(const Object* owner, void* closure, void (*destroy)(void*),
                                             ErasedCall call) {
    auto* target = const_cast<Object*>(owner);
    auto connection = std::make_shared<Connection>(target, closure, destroy, call);
    if (!target)
        return connection;
    // An owner that is going away gets a connection that has already ended, not null, so callers
    // need no special case.
    if (target->IsDestroyed() || target->GetScope().IsEnding()) {
        connection->End();
        return connection;
    }
    auto& owned = target->_connections;
    // Sweeps out dead entries only when the vector would have to grow, which spares a scan on
    // every subscription.
    if (owned.size() == owned.capacity())
        std::erase_if(owned, [](const auto& entry) { return entry.expired() || !entry.lock()->IsActive(); });
    owned.push_back(connection);
    return connection;
}

Connection::~Connection() {
    FreeClosure();
}

// A handler may end its own connection: the closure it runs from is then freed by the last
// `Delivery`, not here.
void Connection::End() {
    _active = false;
    _owner = nullptr;
    if (_deliveries == 0)
        FreeClosure();
}

void Connection::FreeClosure() {
    // Clears the pointer before destroying, so that a repeated call, such as the one from the
    // destructor, finds nothing left to free.
    if (void* closure = std::exchange(_closure, nullptr))
        _destroy(closure);
}

// Counts nested deliveries: if a handler re-enters itself and the inner call ends the connection,
// the count falls from 2 to 1 and the closure lasts until the outer call returns.
Connection::Delivery::Delivery(Connection& connection) : _connection(connection), _owner(connection._owner) {
    ++_connection._deliveries;
}

Connection::Delivery::~Delivery() {
    if (--_connection._deliveries == 0 && !_connection._active)
        _connection.FreeClosure();
}

}

void Subscription::Dispose() {
    if (auto connection = _connection.lock())
        connection->End();
}

bool Subscription::IsActive() const {
    auto connection = _connection.lock();
    return connection && connection->IsActive();
}

Subscription& Subscription::HeardOnlyWhile(std::function<bool()> heard) {
    if (auto connection = _connection.lock())
        connection->HeardOnlyWhile(std::move(heard));
    return *this;
}

void DisposableGroup::Add(Subscription subscription) {
    _members.emplace_back([subscription]() mutable { subscription.Dispose(); });
    if (_disposed)
        Clear();
}

void DisposableGroup::Add(Ref<IDisposable> disposable) {
    _members.emplace_back([disposable] { disposable->Dispose(); });
    if (_disposed)
        Clear();
}

void DisposableGroup::Clear() {
    // Empties the list first, so a member that adds to the group while being disposed does not
    // change the vector under this loop.
    for (const auto& dispose : std::exchange(_members, {}))
        dispose();
}

void DisposableGroup::Dispose() {
    // Set before clearing, so that whatever is added meanwhile is disposed as well.
    _disposed = true;
    Clear();
}

// An empty callback brings a null connection: nothing is stored, and the subscription is inactive
// from the start.
Subscription EventBase::Add(std::shared_ptr<Detail::Connection> connection) {
    std::erase_if(_connections, [](const auto& entry) { return !entry->IsActive(); });
    Subscription subscription(connection);
    if (connection)
        _connections.push_back(std::move(connection));
    return subscription;
}

void EventBase::Unsubscribe(const Object* owner) {
    // Walks a copy, because freeing a closure can run destructors that change this event's list.
    for (const auto& connection : Connections(_connections)) {
        if (connection->Owner() == owner)
            connection->End();
    }
}

void EventBase::Clear() {
    for (const auto& connection : Connections(_connections)) {
        if (connection->Owner())
            connection->End();
    }
}

bool EventBase::HasSubscribers() const {
    return std::ranges::any_of(_connections, [](const auto& connection) { return connection->IsActive(); });
}

bool EventBase::IsHeard() const {
    return std::ranges::any_of(_connections, [](const auto& connection) { return connection->IsHeard(); });
}

}
