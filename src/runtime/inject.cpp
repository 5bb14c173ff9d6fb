/*
 * Ties the dependency members of an object to that object and gets their targets from a container.
 * Each InjectionPoint finds its owner through the construction under way and joins a linked list
 * on it, which the static methods walk later. Fill stores strong references in `_kept` and a
 * handle in `_target`; Find reads them in that order, and Require turns a missing target into an
 * exception.
 */
#include "runtime/inject.h"

#include "runtime/container.h"
#include "runtime/scope.h"

namespace Pelagrin::Detail {

extern Construction* innermostConstruction;

// Without a container, or when injection isn't due now, the point stays empty until FillAll. `_id`
// is only a view, so its characters must outlive the point.
InjectionPoint::InjectionPoint(TypeId type, Kind kind, std::string_view id) : _type(type), _kind(kind), _id(id) {
    Construction* construction = innermostConstruction;
    if (!construction || !construction->_object)
        throw std::logic_error("Inject<" + type.Name() + "> must be a member of an Object made by New or a container.");
    _owner = construction->_object;
    // Each point goes to the front, so the list runs from the last declared member to the first.
    _next = std::exchange(_owner->_injectionPoints, this);
    Container* container = construction->_scope->GetContainer();
    if (container && construction->_injection == Construction::Injection::Now)
        Fill(*container);
}

void InjectionPoint::Fill(Container& container) {
    std::vector<Ref<Object>> found;
    if (_kind == Kind::All) {
        found = container.ResolveAll(_type);
    } else if (_kind != Kind::Lazy) {
        if (Ref<Object> one =
                _kind == Kind::Required ? container.Resolve(_type, _id) : container.TryResolve(_type, _id))
            found.push_back(one);
    }
    // The target is read from `found` before the next line moves it away.
    _target = Handle<Object>::Lasting(found.empty() ? nullptr : found.front().Get());
    _kept = std::move(found);
}

void InjectionPoint::FillAll(Object& owner, Container& container) {
    std::vector<InjectionPoint*> points;
    // Inserting at the front turns the list round again, so that members are filled in the order
    // of their declaration.
    for (InjectionPoint* point = owner._injectionPoints; point; point = point->_next)
        points.insert(points.begin(), point);
    for (InjectionPoint* point : points)
        point->Fill(container);
}

void InjectionPoint::FillLazy(Object& owner) {
    for (InjectionPoint* point = owner._injectionPoints; point; point = point->_next) {
        if (point->_kind == Kind::Lazy)
            point->Find();
    }
}

void InjectionPoint::WeakenAll(Object& owner) {
    for (InjectionPoint* point = owner._injectionPoints; point; point = point->_next)
        std::exchange(point->_kept, {});
}

// A lazy target is remembered in `_target` alone, never in `_kept`, so two services that need each
// other don't hold each other through their lazy points.
Object* InjectionPoint::Find() const {
    if (!_kept.empty())
        return _kept.front().Get();
    if (_kind == Kind::Lazy && !_target) {
        if (Container* container = _owner->GetScope().GetContainer())
            _target = Handle<Object>::Lasting(container->Resolve(_type, _id).Get());
    }
    return _target.Get();
}

Object& InjectionPoint::Require() const {
    if (Object* target = Find())
        return *target;
    // A flow that reaches into a closed scope has lost its purpose; that is a cancellation, not a fault.
    if (_owner->GetScope().IsClosed())
        throw OperationCancelled();
    throw std::logic_error(TypeNameOf(*_owner) + " was not given its " + _type.Name() + ": no container injected it.");
}

}
