/*
 * Keeps the list of objects that share one lifetime and ends them together. Each member stores its
 * scope and its own index in the list, so joining and leaving need no search. Closing goes in
 * order: subscriptions and tasks, doomed coroutines, then injected dependencies.
 */
#include "runtime/scope.h"

#include "runtime/container.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin {

Scope& Scope::Global() {
    // Never freed: objects with static storage may leave it after every other static has gone.
    static auto* global = new std::shared_ptr<Scope>(std::make_shared<Scope>(nullptr));
    return **global;
}

void Scope::Add(Object& object) {
    object._scope = shared_from_this();
    object._indexInScope = _objects.size();
    _objects.push_back(&object);
}

void Scope::Remove(Object& object) {
    // The last member fills the gap, so order isn't kept: removing index 1 of four moves index 3
    // to 1.
    _objects.back()->_indexInScope = object._indexInScope;
    _objects[object._indexInScope] = _objects.back();
    _objects.pop_back();
}

void Scope::Adopt(Object& object) {
    if (object._scope.get() == this)
        return;
    object.EndSubscriptions();
    object.StopTasks();
    object._scope->Remove(object);
    Add(object);
}

bool Scope::IsEnding() const {
    return _closed || (_container && _container->IsDisposed());
}

std::vector<Ref<Object>> Scope::Members() const {
    return {_objects.begin(), _objects.end()};
}

void Scope::Close() {
    _closed = true;
    // These Refs keep the members alive through both loops, whatever the steps between release.
    std::vector<Ref<Object>> members = Members();
    for (const Ref<Object>& member : members) {
        member->EndSubscriptions();
        member->StopTasks();
    }
    // Locals of the dying coroutines may still need their object's dependencies.
    Detail::Frame::DestroyDoomed();
    for (const Ref<Object>& member : members)
        Detail::InjectionPoint::WeakenAll(*member);
    _container = nullptr;
}

void Scope::RestartGlobal() {
    Detail::Frame::DoomAll();
    Global().Close();
    // The same global scope is used again; left closed, its IsEnding would stay true.
    Global()._closed = false;
}

}
