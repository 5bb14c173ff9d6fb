/*
 * Makes, lends and takes back the instances of one configured pool. Each instance pairs the object
 * handed out with the behavior that tracks its state, and sits in the free list or the used list
 * accordingly. Fill, Rent, Return and the behavior's own requests all go through Execute, which
 * moves the pair between the lists and then has the behavior act on the node. Dispose bypasses it
 * and destroys the nodes directly.
 */
#include "core/pools/pool_source.h"

#include "core/logging/log.h"
#include "runtime/container.h"

namespace Pelagrin::Core::PoolSystem {

namespace {

// Gives the node itself for "Node", otherwise the first component whose class or one of its bases
// has the name; null when none matches.
Object* FindTarget(Node& instance, std::string_view typeName) {
    const auto isWanted = [typeName](TypeId type) { return type.IsNamed(typeName); };
    if (isWanted(TypeId::Of<Node>()))
        return &instance;
    for (const Ref<Component>& component : instance.Components()) {
        Component& candidate = *component;
        // typeid of a reference gives the object's actual class, so an entry may name an interface
        // that a component implements.
        if (std::ranges::any_of(SelfAndBases(typeid(candidate)), isWanted))
            return &candidate;
    }
    return nullptr;
}

Handle<PoolBehavior> AddBehavior(Node& instance, const std::string& typeName) {
    // A behavior already on the template wins over the configured name.
    if (const Handle<PoolBehavior> authored = instance.GetComponent<PoolBehavior>())
        return authored;
    return TypeRegistry::Find(typeName) ? instance.AddComponent(typeName).As<PoolBehavior>() : nullptr;
}

void Place(Node& instance, const RentOptions& options) {
    // The parent comes first, since a local position counts from the new parent. If both positions
    // are set, the local one holds.
    if (options.Parent)
        instance.SetParent(options.Parent, Keep::World);
    if (options.Position)
        instance.SetPosition(*options.Position);
    if (options.LocalPosition)
        instance.SetLocalPosition(*options.LocalPosition);
    if (options.Rotation)
        instance.SetAngle(*options.Rotation);
}

}

PoolSource::PoolSource(PoolObjectData data, Handle<Node> root, Ref<Container> container)
    : _data(std::move(data)), _root(std::move(root)), _container(std::move(container)) {}

void PoolSource::Fill() {
    while (_made < _data.Count) {
        // Counted before Create, so an instance that throws still uses up its turn.
        ++_made;
        Execute(Create(), PoolState::InPool);
    }
}

bool PoolSource::Fill(FrameShare& share) {
    while (_made < _data.Count) {
        // Progress stays in _made: with a Count of 20, a call that stops after 16 leaves 4 for the
        // next.
        if (share.IsOver())
            return false;
        ++_made;
        Execute(Create(), PoolState::InPool);
    }
    return true;
}

// Placed before it is activated, so that trails and particles do not start where the last use ended.
Object& PoolSource::Rent(const RentOptions& options) {
    const PoolObject object = TakeFree();
    Node& instance = object.Behavior->GetNode();
    Place(instance, options);
    Execute(object, PoolState::InUse);
    // The instance still counts as in use, and has been activated once before this.
    if (!options.ActiveSelf)
        instance.SetActive(false);
    return *object.Target;
}

void PoolSource::Return(Object& target) {
    const auto isTarget = [&target](const PoolObject& object) { return object.Target == &target; };
    // What was rented last most often comes back first, as a stage's tiles do, so it is looked for from the end.
    if (const auto used = std::ranges::find_if(_inUse.rbegin(), _inUse.rend(), isTarget); used != _inUse.rend()) {
        // Passes a copy, because Execute erases the element that the iterator points to.
        Execute(PoolObject(*used), PoolState::InPool);
    } else if (!target.IsDestroyed() && std::ranges::none_of(_inPool, isTarget)) {
        // Reached only by a live object that is in neither list; one already back is ignored
        // silently.
        Log::PoolSystem::Error("Object {0} not belong to PoolSource of type {1} with id: {2}", TypeNameOf(target),
                               _data.Type, _data.Id);
    }
}

void PoolSource::ReturnAll() {
    // Walks a copy, because Execute removes each object from _inUse.
    for (const PoolObject& object : std::vector(_inUse))
        Execute(object, PoolState::InPool);
}

void PoolSource::Dispose() {
    MarkDestroyed();
    for (std::vector<PoolObject>* objects : {&_inUse, &_inPool}) {
        // The list is emptied before anything is destroyed: a dying instance may request Disposed,
        // and Execute would then erase from the list being walked.
        for (const PoolObject& object : std::exchange(*objects, {})) {
            if (!object.Behavior->IsDestroyed())
                object.Behavior->GetNode().DestroyNow();
        }
    }
}

int PoolSource::Count(PoolState state) const {
    // Indexed by the PoolState value, so InUse reads the third element and None gives 0.
    const std::array<size_t, 4> counts{0, _inPool.size(), _inUse.size(), static_cast<size_t>(_disposedCount)};
    return static_cast<int>(counts[static_cast<size_t>(state)]);
}

void PoolSource::Report() const {
    std::string text = Format("Source: {0}, id: {1}\n", _data.Type, _data.Id);
    for (const PoolState state : EnumValues<PoolState>())
        text += Format("|{0} Count: {1}| ", state, Count(state));
    Log::PoolSystem::Info(text);
}

PoolSource::PoolObject PoolSource::Create() {
    const Handle<Node> instance = _data.Template.Instantiate(_root, _container);
    PoolObject object{FindTarget(*instance, _data.Type), AddBehavior(*instance, _data.Behavior).Lock()};
    if (!object.Target || !object.Behavior) {
        // An unusable instance is destroyed before the throw, or it would stay under the pool root
        // with no list holding it.
        instance->DestroyNow();
        throw std::runtime_error(
            object.Target ? "Can't add PoolMarks of type: " + _data.Behavior
                          : Format("The template \"{0}\" has no {1} on its root.", _data.Template.Path(), _data.Type));
    }
    object.Behavior->Initialize(_root);
    // Captures plain pointers: a Ref to the behavior, held by its own event, would keep it alive.
    object.Behavior->OnRequestState.Subscribe(
        this, [this, target = object.Target.Get(), behavior = object.Behavior.Get()](PoolState state) {
            Execute({target, behavior}, state);
        });
    return object;
}

// Leaves the chosen object in _inPool; Execute takes it out when the rent changes its state.
PoolSource::PoolObject PoolSource::TakeFree() {
    // An instance that was never active is destroyed without a word.
    _disposedCount += std::erase_if(_inPool, [](const PoolObject& object) { return object.Behavior->IsDestroyed(); });
    if (_inPool.empty()) {
        Log::PoolSystem::Warn("Pool of type {0} {1} out of Objects. New Object created.", _data.Type,
                              _data.Id.empty() ? "" : "with id: " + _data.Id);
        // Passing through InPool resets the new instance and lists it, so that back() below has an
        // element.
        Execute(Create(), PoolState::InPool);
    }
    // The last one back goes out first: it lies last among the pool root's children too, so that neither list is
    // searched or shifted, and a stage of 400 tiles costs 400 times one tile.
    return _inPool.back();
}

void PoolSource::Execute(const PoolObject& object, PoolState state) {
    const PoolState previous = object.Behavior->State();
    // Disposed is final, and repeating a state changes nothing, so a second return does not list
    // an object twice.
    if (previous == state || previous == PoolState::Disposed)
        return;
    // A new instance has state None; it is looked for in _inPool and not found, which is harmless.
    std::vector<PoolObject>& leaving = previous == PoolState::InUse ? _inUse : _inPool;
    const auto same = [&object](const PoolObject& other) { return other.Behavior == object.Behavior; };
    // A reverse iterator's base lies one past its element, hence std::next: for the last of 5,
    // base() is index 5 and the next one's is 4.
    if (const auto found = std::ranges::find_if(leaving.rbegin(), leaving.rend(), same); found != leaving.rend())
        leaving.erase(std::next(found).base());
    // Listed before activation, so that an instance that returns itself while being activated is
    // found here and removed.
    if (state == PoolState::InUse)
        _inUse.push_back(object);
    object.Behavior->SetState(state);

    if (state == PoolState::Disposed) {
        ++_disposedCount;
    } else if (state == PoolState::InPool) {
        // Only now can it be rented again: its reset steps may rent from this pool, and still use their handles.
        object.Target->RevokeHandles();
        object.Behavior->GetNode().RevokeHandles();
        _inPool.push_back(object);
    }
}

}
