/*
 * Creates objects on demand from bindings, and runs their life from building to closing. `Add`
 * records a binding under its class and bases, `Resolve` searches this container and then its
 * parents, and `InstanceOf` makes the one object that a binding keeps. `Initialize` builds what
 * must exist from the start and begins the ticks. Ending takes two steps: `Dispose` stops the work
 * but leaves objects resolvable, and `CloseDisposed` later releases them, children before parents.
 * The list of open containers and the chain of askers are shared by all containers.
 */
#include "runtime/container.h"

#include "runtime/loop.h"
#include "runtime/scope.h"
#include "runtime/streams.h"

#include <algorithm>

namespace Pelagrin {

namespace {

/// Oldest first, so a parent stands before its children.
std::vector<Ref<Container>>& OpenContainers() {
    // Allocated and not deleted, so the containers still open at exit are not torn down among the
    // other statics.
    static auto* containers = new std::vector<Ref<Container>>;
    return *containers;
}

std::vector<TypeId>& RequestChain() {
    static std::vector<TypeId> chain;
    return chain;
}

[[noreturn]] void Fail(const std::string& problem) {
    std::string askers;
    // The outermost asker comes first: with A and B on the chain, the text ends in ", asked for by
    // A -> B."
    for (TypeId asker : RequestChain())
        askers += (askers.empty() ? ", asked for by " : " -> ") + asker.Name();
    throw std::logic_error(problem + askers + ".");
}

}

Binding& Binding::Eager() {
    _eager = true;
    return *this;
}

Binding& Binding::Alone() {
    // Implies `Eager`, so the plain `Build` makes it too.
    _alone = true;
    return Eager();
}

Binding& Binding::WithId(std::string id) {
    _id = std::move(id);
    return *this;
}

Binding& Binding::As(std::vector<TypeId> types) {
    // Checked against the types served now, so this can only narrow the list: a type that an
    // earlier `As` or `Except` took away cannot be put back. On failure the list is unchanged.
    for (TypeId type : types) {
        if (!Serves(type))
            Fail(_class.Name() + " cannot be bound as " + type.Name());
    }
    _types = std::move(types);
    return *this;
}

Binding& Binding::Except(const std::vector<TypeId>& types) {
    for (TypeId type : types)
        std::erase(_types, type);
    return *this;
}

bool Binding::Serves(TypeId type) const {
    return std::ranges::find(_types, type) != _types.end();
}

Container::Request::Request(TypeId asker) {
    RequestChain().push_back(asker);
}

Container::Request::~Request() {
    // Requests nest as scoped objects, so the last entry is the one that this request pushed.
    RequestChain().pop_back();
}

Container::Container(Ref<Container> parent) : _parent(std::move(parent)) {
    GetScope()._container = this;
    _signals = New<SignalBus>(_parent ? _parent->_signals : nullptr);
}

Ref<Container> Container::Create(Ref<Container> parent) {
    auto scope = std::make_shared<Scope>(nullptr);
    auto container = Detail::Construct<Container>(scope.get(), Detail::Construction::Injection::Now, std::move(parent));
    container->BindInstance(container);
    container->BindInstance(container->_signals);
    // Appended after the parent, which had to exist first; closing relies on this order.
    OpenContainers().push_back(container);
    return container;
}

Ref<Container> Container::CreateRoot() {
    return Create(nullptr);
}

Ref<Container> Container::CreateChild() {
    return Create(this);
}

Binding& Container::Add(const std::type_info& type, std::function<Ref<Object>()> create) {
    // Held by pointer, so a binding keeps its address when the vector grows. The index by type and
    // the lists from `OwnBindings` point to it.
    Binding& binding = *_bindings.emplace_back(std::make_unique<Binding>());
    binding._class = TypeId::Of(type);
    binding._types = SelfAndBases(type);
    binding._create = std::move(create);
    for (TypeId served : binding._types)
        _bindingsByType[served.Key()].push_back(&binding);
    return binding;
}

Binding& Container::BindInstance(Borrowed<Object> instance) {
    Object& object = *instance;
    // `typeid` of the reference gives the object's actual class, so it is bound as that class and
    // its bases. No factory is needed, as the instance is set right away.
    Binding& binding = Add(typeid(object), nullptr);
    binding._instance = &object;
    return binding;
}

std::vector<Binding*> Container::OwnBindings(TypeId type) const {
    std::vector<Binding*> serving;
    // The index still lists types that `As` or `Except` removed later, so each hit is checked
    // again. The result is a copy, which callers can walk while a constructor binds more.
    if (auto found = _bindingsByType.find(type.Key()); found != _bindingsByType.end())
        std::ranges::copy_if(found->second, std::back_inserter(serving), [&](Binding* b) { return b->Serves(type); });
    return serving;
}

void Container::Unbind(TypeId type) {
    // The binding itself stays and serves its other types. A parent's binding for this type is not
    // touched, and is what gets resolved from now on.
    for (Binding* binding : OwnBindings(type))
        binding->Except({type});
}

bool Container::HasBinding(TypeId type) const {
    return !OwnBindings(type).empty() || (_parent && _parent->HasBinding(type));
}

Ref<Object> Container::InstanceOf(Binding& binding) {
    if (binding._instance)
        return binding._instance;
    // Being asked for again while its own factory runs means a circle: A needs B, and B needs A.
    // Without the flag this would recurse without end.
    if (binding._creating)
        Fail(binding._class.Name() + " depends on itself (break the circle with InjectLazy)");
    binding._creating = true;
    // Also clears the flag when the factory throws, so that a later request tries again instead of
    // reporting a circle.
    Finally done([&] { binding._creating = false; });
    binding._instance = binding._create();
    return binding._instance;
}

Ref<Object> Container::TryResolve(TypeId type, std::string_view id) {
    std::vector<Binding*> candidates = OwnBindings(type);
    // The id must match exactly, so a request without one does not find a binding that has one.
    std::erase_if(candidates, [&](Binding* binding) { return binding->_id != id; });
    if (candidates.size() > 1)
        Fail(type.Name() + " is bound to both " + candidates[0]->_class.Name() + " and " +
             candidates[1]->_class.Name());
    if (!candidates.empty())
        return InstanceOf(*candidates.front());
    // A parent is asked only when nothing here fits, so an own binding hides the parent's. The
    // parent makes and keeps the object itself.
    return _parent ? _parent->TryResolve(type, id) : nullptr;
}

Ref<Object> Container::Resolve(TypeId type, std::string_view id) {
    if (Ref<Object> object = TryResolve(type, id))
        return object;
    // After closing, the bindings are gone as a matter of course, so a late request ends as
    // cancelled instead of as a binding fault.
    if (GetScope().IsClosed())
        throw OperationCancelled();
    Fail("Nothing is bound for " + type.FullName() + (id.empty() ? "" : " with id " + std::string(id)));
}

std::vector<Ref<Object>> Container::ResolveAll(TypeId type) {
    std::vector<Ref<Object>> all;
    // Own bindings come first, then the parent's and so on up. Ids are ignored, and nothing hides
    // anything.
    for (Container* container = this; container; container = container->Parent()) {
        for (Binding* binding : container->OwnBindings(type))
            all.push_back(InstanceOf(*binding));
    }
    return all;
}

std::vector<std::string> Container::Check() {
    std::vector<std::string> faults;
    auto note = [&faults](std::string fault) {
        if (std::ranges::find(faults, fault) == faults.end())
            faults.push_back(std::move(fault));
    };
    auto sameClass = [](const Binding& one, const Binding& other) {
        return one._class == other._class && one._id == other._id;
    };
    for (size_t i = 0; i < _bindings.size(); ++i) {
        const Binding& binding = *_bindings[i];
        // Looks only at earlier bindings, so the first of a pair is not reported. A third one
        // yields the same text, which `note` drops.
        if (std::any_of(_bindings.begin(), _bindings.begin() + static_cast<ptrdiff_t>(i),
                        [&](const auto& earlier) { return sameClass(*earlier, binding); }))
            note(binding._class.Name() + " is bound twice.");
    }
    // By index: a constructor may bind more.
    for (size_t i = 0; i < _bindings.size(); ++i) {
        Binding& binding = *_bindings[i];
        try {
            Ref<Object> object = InstanceOf(binding);
            Request request(binding._class);
            // Lazy links are filled here too, so a missing binding behind one shows up in the
            // check and not at first use.
            Detail::InjectionPoint::FillLazy(*object);
        } catch (const std::logic_error& fault) {
            note(fault.what());
        }
    }
    return faults;
}

void Container::InjectInto(Object& object) {
    Request request(TypeId::Of(typeid(object)));
    // The object joins the scope before its fields are filled, and `WhenInjected` comes last, so
    // it can use them.
    GetScope().Adopt(object);
    Detail::InjectionPoint::FillAll(object, *this);
    object.WhenInjected();
}

bool Binding::IsMadeByBuild() const {
    // Initializables and tickables are started by the container, perhaps without anyone asking for
    // them. Other bindings wait for their first request.
    return _eager || Serves(TypeId::Of<IInitializable>()) || Serves(TypeId::Of<ITickable>());
}

void Container::Build() {
    // By index: a constructor may bind more.
    for (size_t i = 0; i < _bindings.size(); ++i) {
        if (_bindings[i]->IsMadeByBuild())
            InstanceOf(*_bindings[i]);
    }
    _built = _bindings.size();
}

bool Container::Build(FrameShare& share) {
    // Goes from the start on each call until the pass is complete, skipping what is already made.
    // The lone ones come first, unless another object's creation has already made them.
    for (size_t i = 0; !_aloneBuilt && i < _bindings.size(); ++i) {
        if (!_bindings[i]->_alone || _bindings[i]->_instance)
            continue;
        if (!share.TakeWhole())
            return false;
        InstanceOf(*_bindings[i]);
    }
    _aloneBuilt = true;
    for (; _built < _bindings.size(); ++_built) {
        if (!_bindings[_built]->IsMadeByBuild() || _bindings[_built]->_instance)
            continue;
        // Asked before each creation, so one slow constructor can overrun the share but no other
        // starts after it. `_built` has not moved on, so the next call resumes at this binding.
        if (share.IsOver())
            return false;
        InstanceOf(*_bindings[_built]);
    }
    return true;
}

void Container::Initialize() {
    // A container disposed before it started must not start any more, and a second call does
    // nothing.
    if (_disposed || std::exchange(_initialized, true))
        return;
    // Finishes what a spread-out `Build` left over; instances already made are reused.
    Build();
    for (Binding* binding : OwnBindings(TypeId::Of<IInitializable>()))
        RunGuarded([&] { InstanceOf(*binding).As<IInitializable>()->Initialize(); });
    // Ticks are set up after the `Initialize` calls, so the first tick finds that pass behind it.
    for (Binding* binding : OwnBindings(TypeId::Of<ITickable>()))
        EveryFrame({this, [this, tickable = InstanceOf(*binding).As<ITickable>()] {
                        if (!_disposed)
                            tickable->Tick();
                    }});
}

void Container::Dispose() {
    if (std::exchange(_disposed, true))
        return;
    // Children go first, while the objects they may use from here are still undisposed. The walk
    // is over a copy, as the list may change meanwhile.
    for (const Ref<Container>& other : std::vector(OpenContainers())) {
        if (other->_parent == this)
            other->Dispose();
    }
    std::vector<Binding*> disposables = OwnBindings(TypeId::Of<IDisposable>());
    std::vector<Ref<IDisposable>> done;
    // Goes backwards, so what was bound last is disposed first. A binding whose object was never
    // made is skipped, and an object behind two bindings is disposed once.
    for (auto binding = disposables.rbegin(); binding != disposables.rend(); ++binding) {
        Ref<IDisposable> disposable = (*binding)->_instance.As<IDisposable>();
        if (!disposable || std::ranges::find(done, disposable) != done.end())
            continue;
        done.push_back(disposable);
        RunGuarded([&] { disposable->Dispose(); });
    }
    // Whatever its objects were doing ends with it: a flow that waits never resumes, and no event reaches them any
    // more, even though they can still be resolved until the scope closes.
    for (const Ref<Object>& member : GetScope().Members()) {
        member->EndSubscriptions();
        member->StopTasks();
    }
}

void Container::Close() {
    GetScope().Close();
    // The index holds bare pointers into `_bindings`, so it is emptied before they are freed.
    _bindingsByType.clear();
    // Popped from the back, so the newest binding lets go of its object first. The parent is
    // released only after that.
    for (auto bindings = std::exchange(_bindings, {}); !bindings.empty();)
        bindings.pop_back();
    _parent = nullptr;
}

void Container::CloseDisposed() {
    auto& open = OpenContainers();
    for (;;) {
        // The youngest disposed container stands after its ancestors, so it closes before them.
        // The search starts over after each one, as closing may have changed the list.
        auto youngest = std::find_if(open.rbegin(), open.rend(), [](const auto& each) { return each->_disposed; });
        if (youngest == open.rend())
            return;
        // A parent that closes along with its child must not wake up to the child's cancellations.
        for (const Ref<Container>& each : open) {
            if (each->_disposed) {
                for (const Ref<Object>& member : each->GetScope().Members())
                    member->StopTasks();
            }
        }
        // Holds the container while it leaves the list and closes; the list may have had the last
        // reference.
        Ref<Container> container = *youngest;
        std::erase(open, container);
        container->Close();
    }
}

void Container::DisposeAll() {
    // A parent disposes its children within its own turn, so theirs, later in this copy, return at
    // once.
    for (const Ref<Container>& container : std::vector(OpenContainers()))
        container->Dispose();
}

}
