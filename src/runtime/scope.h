#pragma once

#include "runtime/object.h"

namespace Pelagrin {

/// The lifetime that a container's objects share. When it closes, at the end of a frame, their subscriptions end,
/// their suspended coroutines are destroyed and they stop keeping their dependencies alive. That breaks every cycle.
class Scope : public std::enable_shared_from_this<Scope> {
public:
    explicit Scope(Container* container) : _container(container) {}

    /// Home of the objects and coroutines that belong to no container.
    static Scope& Global();

    /// Null for the global scope, and once the scope has closed.
    Container* GetContainer() const { return _container; }
    bool IsClosed() const { return _closed; }
    /// Closed, or its container is disposed and it closes at the end of the frame.
    bool IsEnding() const;

    /// Moves an object here. Its subscriptions and tasks from the scope it leaves end.
    void Adopt(Object& object);

private:
    friend class Container;
    friend class Loop;
    friend class Object;

    void Add(Object& object);
    void Remove(Object& object);
    void Close();
    std::vector<Ref<Object>> Members() const;
    static void RestartGlobal();

    Container* _container;
    bool _closed = false;
    std::vector<Object*> _objects;
};

}
