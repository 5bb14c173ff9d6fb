/*
 * Ties an object's life to its scope and its handles. A Construction on the stack tells the
 * constructor which scope to join, the last strong reference leads to DeleteSelf, and weak
 * pointers learn of the end through a shared Lifeline. Destruction cuts that link before the
 * memory goes.
 */
#include "runtime/object.h"

#include "runtime/event.h"
#include "runtime/objects_made.h"
#include "runtime/scope.h"
#include "runtime/task.h"
#include "runtime/type_name.h"

namespace Pelagrin {

namespace {

size_t liveObjects = 0;
uint64_t madeObjects = 0;

}

namespace Detail {

constinit Construction* innermostConstruction = nullptr;

void ThrowEmpty(const char* kind, const std::type_info& pointerType) {
    throw std::logic_error(std::string("Use of ") + kind + " " + TypeId::OfPointer(pointerType).Name());
}

Construction::Construction(Scope* scope, Injection injection)
    : _outer(innermostConstruction), _scope(scope), _injection(injection) {
    if (!_scope)
        _scope = _outer ? _outer->_scope : &Scope::Global();
    innermostConstruction = this;
}

Construction::~Construction() {
    innermostConstruction = _outer;
}

WeakPointer::WeakPointer(const Object* object) {
    if (!object)
        return;
    auto* target = const_cast<Object*>(object);
    // Made for the first weak pointer. Its count starts at 1 for the object's own share, which the
    // destructor drops, so whoever leaves last deletes it.
    if (!target->_lifeline)
        target->_lifeline = new Lifeline{target->_destroyed ? nullptr : target};
    _lifeline = target->_lifeline;
    _generation = _lifeline->Generation;
    ++_lifeline->Users;
}

}

Object::Object() {
    Detail::Construction* construction = Detail::innermostConstruction;
    // Only the first object claims the Construction; others made directly under it still join its
    // scope.
    if (construction && !construction->_object)
        construction->_object = this;
    (construction ? *construction->_scope : Scope::Global()).Add(*this);
    ++liveObjects;
    ++madeObjects;
}

Object::~Object() {
    MarkDestroyed();
    if (_lifeline && --_lifeline->Users == 0)
        delete _lifeline;
    _scope->Remove(*this);
    --liveObjects;
}

void Object::DeleteSelf() {
    // A destructor may take and drop a reference to its own object; that must not delete it again.
    _referenceCount = 1;
    _injectionPoints = nullptr;
    // Done before the delete, so that handles are already dead while derived destructors run.
    MarkDestroyed();
    delete this;
}

void Object::MarkDestroyed() {
    _destroyed = true;
    SeverLifeline();
    EndSubscriptions();
}

void Object::SeverLifeline() {
    if (_lifeline)
        _lifeline->Target = nullptr;
}

void Object::EndSubscriptions() {
    // The list is emptied first, so a change to it during End can't upset the loop.
    for (const auto& entry : std::exchange(_connections, {})) {
        if (auto connection = entry.lock())
            connection->End();
    }
}

void Object::StopTasks() {
    if (_frameCount > 0)
        Detail::Frame::DoomAllOf(*this);
}

void Object::RevokeHandles() {
    // Older weak pointers keep the former number and so read null, except those that ignore
    // revocation.
    if (_lifeline)
        ++_lifeline->Generation;
}

size_t Object::LiveCount() {
    return liveObjects;
}

uint64_t ObjectsMade() {
    return madeObjects;
}

}
