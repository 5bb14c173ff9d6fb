/*
 * Keeps the scene tree: its links, the activity that flows down it, its searches and its teardown.
 * A parent holds its children by Ref while the link upwards is a plain pointer, so the pointer and
 * the list that holds the node must change together. Since component callbacks may alter the tree,
 * activity is first updated in the whole subtree and the components are called afterwards.
 * Destruction likewise says farewell to the components before it takes the nodes apart.
 */
#include "engine/scene/node.h"

#include "engine/scene/component.h"
#include "engine/scene/scenes.h"
#include "runtime/container.h"
#include "runtime/scope.h"

#include <deque>

namespace Pelagrin {

namespace {

// Breadth first, so a child called "Title" wins over a deeper one in an earlier branch. `top`
// itself is not compared.
const Node* FindNearest(const Node& top, std::string_view name) {
    for (std::deque<const Node*> open{&top}; !open.empty(); open.pop_front()) {
        for (const Ref<Node>& child : open.front()->Children()) {
            if (child->Name() == name)
                return child.Get();
            open.push_back(child.Get());
        }
    }
    return nullptr;
}

}

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() = default;

Handle<Node> Node::Create(std::string name, Borrowed<Node> parent) {
    if (parent && parent->IsDestroyed())
        throw std::logic_error("\"" + name + "\" cannot be made under the destroyed \"" + parent->Name() + "\".");
    Ref<Node> node =
        parent ? parent->New<Node>(std::move(name)) : Detail::Construct<Node>(&Scope::Global(), {}, std::move(name));
    if (parent) {
        node->_parent = parent.Get();
        node->_activeInHierarchy = parent->IsActive();
        node->Layer = parent->Layer;
    }
    // Siblings() goes by _parent, so the parent has to be set before this line.
    node->Siblings().push_back(node);
    return node;
}

void Node::Destroy() {
    Scenes::DestroyAtFrameEnd(*this);
}

void Node::DestroyNow() {
    if (_dying)
        return;
    Ref<Node> self = this;
    // Set before RefreshActive, which therefore sees the subtree as inactive: its running
    // components are disabled before any WhenDestroyed is called.
    _dying = true;
    RefreshActive();
    for (const Handle<Component>& component : GetComponentsInChildren<Component>(Search::All)) {
        // A component's farewell may have moved another out to safety.
        if (component && (&component->GetNode() == this || component->GetNode().IsUnder(*this)))
            component->BeginDestruction();
    }
    // A callback may have destroyed an ancestor, and this node with it.
    if (!IsDestroyed()) {
        // Has to precede Bury, which clears _parent; after that Siblings() would mean the scene's
        // roots.
        std::erase(Siblings(), self);
        Bury();
    }
}

void Node::Bury() {
    _dying = true;
    _activeInHierarchy = false;
    _parent = nullptr;
    // The lists are emptied before the walk, so callbacks cannot change what is being iterated. A
    // component that was added after the farewells gets its own inside FinishDestruction.
    for (const Ref<Component>& component : std::exchange(_components, {}))
        component->FinishDestruction();
    for (const Ref<Node>& child : std::exchange(_children, {}))
        child->Bury();
    MarkDestroyed();
    Scenes::KeepUntilFrameEnd(*this);
}

void Node::SurviveSceneLoads() {
    SetParent(nullptr, Keep::World);
    _survivesSceneLoads = true;
}

std::string Node::Path() const {
    return _parent ? _parent->Path() + "/" + _name : _name;
}

void Node::SetLayerRecursively(int layer) {
    Layer = layer;
    for (const Ref<Node>& child : _children)
        child->SetLayerRecursively(layer);
}

void Node::SetActive(bool active) {
    _activeSelf = active;
    RefreshActive();
}

void Node::RefreshActive() {
    // Holds references, as a callback may destroy components that are still waiting for their
    // turn.
    std::vector<Ref<Component>> affected;
    SpreadActive(affected);
    for (const Ref<Component>& component : affected)
        component->CatchUp();
}

void Node::SpreadActive(std::vector<Ref<Component>>& affected) {
    bool active = _activeSelf && !_dying && (!_parent || _parent->_activeInHierarchy);
    // If this node's state does not change, nothing below it changes either, and the walk stops
    // here.
    if (active == std::exchange(_activeInHierarchy, active))
        return;
    affected.insert(affected.end(), _components.begin(), _components.end());
    for (const Ref<Node>& child : _children)
        child->SpreadActive(affected);
}

std::vector<Ref<Node>>& Node::Siblings() const {
    return _parent ? _parent->_children : Scenes::MutableRoots();
}

void Node::SetParent(Borrowed<Node> parent, Keep keep) {
    // Moving to the present parent does nothing, so the place among the siblings is kept too.
    if (_dying || parent.Get() == _parent)
        return;
    if (parent && (parent.Get() == this || parent->IsUnder(*this) || parent->IsDestroyed()))
        throw std::logic_error("\"" + Path() + "\" cannot move under \"" + parent->Path() + "\".");

    // Read before the move, while these still follow from the old parent.
    const Vec3 position = Position();
    const Vec3 scale = WorldScale();
    const float angle = Angle();

    // The list entry erased below may hold the last reference to this node.
    Ref<Node> self = this;
    // A node that moves was most often the last one put there, so it is looked for from the end.
    std::vector<Ref<Node>>& siblings = Siblings();
    // A reverse iterator's base is one past its element, hence the step: for index 2 of 4,
    // next(found).base() is index 2 again.
    if (const auto found = std::ranges::find(siblings.rbegin(), siblings.rend(), self); found != siblings.rend())
        siblings.erase(std::next(found).base());
    _parent = parent.Get();
    Siblings().push_back(self);
    Invalidate();

    if (keep == Keep::World) {
        Vec3 inherited = _parent ? _parent->WorldScale() : Vec3(1);
        // A world scale of 6 under a parent scaled by 2 becomes a local 3. On an axis where the
        // parent's scale is 0 no local scale could restore it, so the old one stays.
        for (int axis = 0; axis < 3; ++axis)
            _scale[axis] = inherited[axis] != 0 ? scale[axis] / inherited[axis] : _scale[axis];
        SetAngle(angle);
        SetPosition(position);
    }
    // The new parent may differ in activity, so components are told last, when the links and
    // placement are final.
    RefreshActive();
}

bool Node::IsUnder(const Node& ancestor) const {
    return _parent && (_parent == &ancestor || _parent->IsUnder(ancestor));
}

int Node::SiblingIndex() const {
    return IndexOf(Siblings(), this);
}

void Node::SetSiblingIndex(int index) {
    Ref<Node> self = this;
    std::vector<Ref<Node>>& siblings = Siblings();
    // The node is taken out before clamping, so among three siblings the index ends between 0 and
    // 2, and INT32_MAX means last.
    if (std::erase(siblings, self) > 0)
        siblings.insert(siblings.begin() + std::clamp(index, 0, Count(siblings)), self);
}

Handle<Node> Node::Find(std::string_view path) const {
    const Node* node = this;
    while (node && !path.empty()) {
        std::string_view name = path.substr(0, path.find('/'));
        // The last name has no slash after it; min keeps the removal within the path. "../Title"
        // goes to the parent, then to the nearest "Title" below it. Going above a root gives null
        // and ends the loop with an empty handle.
        path.remove_prefix(std::min(path.size(), name.size() + 1));
        if (name != ".")
            node = name == ".." ? node->_parent : FindNearest(*node, name);
    }
    return const_cast<Node*>(node);
}

Handle<Component> Node::AddComponent(std::string_view typeName) {
    // Injection waits for Install, when the component already has its node.
    auto component =
        TypeRegistry::Get(typeName).Create(&GetScope(), Detail::Construction::Injection::Later).As<Component>();
    if (!component)
        throw std::runtime_error(std::string(typeName) + " is no component");
    Install(*component);
    return component;
}

void Node::Attach(Component& component) {
    if (IsDestroyed())
        throw std::logic_error("A component was added to the destroyed \"" + _name + "\".");
    component._node = this;
    _components.emplace_back(&component);
}

// The order gives WhenCreated both its node and its injected members. On an inactive node CatchUp
// does not create the component yet.
void Node::Install(Component& component) {
    Attach(component);
    if (Container* container = GetScope().GetContainer())
        container->InjectInto(component);
    component.CatchUp();
}

Object* Node::FindFirst(Filter filter, Reach reach, Search search) const {
    for (const Ref<Component>& component : _components) {
        if (filter(*component.Owner().Get()))
            return component.Owner().Get();
    }
    if (reach == Reach::Up && _parent)
        return _parent->FindFirst(filter, reach, search);
    if (reach == Reach::Down) {
        for (const Ref<Node>& child : _children) {
            // Tests the child's own flag and never that of the starting node, so a search that
            // begins at an inactive node still finds its components.
            bool searched = search == Search::All || child->_activeSelf;
            if (Object* found = searched ? child->FindFirst(filter, reach, search) : nullptr)
                return found;
        }
    }
    return nullptr;
}

void Node::Collect(Filter filter, Reach reach, Search search, std::vector<Object*>& found) const {
    for (const Ref<Component>& component : _components) {
        if (filter(*component.Owner().Get()))
            found.push_back(component.Owner().Get());
    }
    // Up is treated like Self here; FindFirst is the one that climbs.
    if (reach != Reach::Down)
        return;
    for (const Ref<Node>& child : _children) {
        if (search == Search::All || child->_activeSelf)
            child->Collect(filter, reach, search, found);
    }
}

Handle<Node> NodeOf(Borrowed<Object> object) {
    if (auto* component = dynamic_cast<Component*>(object.Get()))
        return &component->GetNode();
    return dynamic_cast<Node*>(object.Get());
}

}
