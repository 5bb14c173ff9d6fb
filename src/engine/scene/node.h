#pragma once

#include "runtime/math.h"
#include "runtime/object.h"

#include <string>
#include <unordered_map>

namespace Pelagrin {

class Component;

/// What a node keeps when it changes parent.
enum class Keep { Local, World };
/// Whether a search also looks at inactive nodes.
enum class Search { Active, All };

/// A scene object: a name, a placement, children and components. Hold it by `Handle`.
///
/// Every node also has a rectangle, placed by anchors in its parent's, with y up. A node in the world leaves it at
/// size zero, and its anchored position is then simply its local position.
class Node final : public Object {
public:
    /// A new, active node in its parent's scope and layer; without a parent, a root of the active scene.
    static Handle<Node> Create(std::string name, Borrowed<Node> parent = nullptr);
    /// Use `Create`.
    explicit Node(std::string name);
    ~Node() override;

    /// At the end of the frame, with its children. Twice is harmless.
    void Destroy();
    void DestroyNow();
    /// Makes the node a root that outlives scene loads.
    void SurviveSceneLoads();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /// The names from the root down, joined by "/".
    std::string Path() const;
    std::string Tag;
    /// The render layer, 0 to 31, by which cameras cull.
    int Layer = 0;
    void SetLayerRecursively(int layer);

    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActive() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Node* Parent() const { return _parent; }
    void SetParent(Borrowed<Node> parent, Keep keep = Keep::Local);
    /// The live list: copy it before a loop that may change it.
    const std::vector<Ref<Node>>& Children() const { return _children; }
    bool IsUnder(const Node& ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }
    /// Each name of the path is the nearest descendant so called, so "Title" finds "Panel/Ribbon/Title".
    /// "" and "." are this node, ".." its parent.
    Handle<Node> Find(std::string_view path) const;

    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 position);
    void SetLocalPosition(Vec2 position) { SetLocalPosition(Vec3(position, _anchoredPosition.z)); }
    Vec3 LocalScale() const { return _scale; }
    void SetLocalScale(Vec3 scale) { Change(_scale, scale); }
    void SetLocalScale(float scale) { SetLocalScale(Vec3(scale)); }
    /// Euler angles in degrees, applied z, x, y. `Angle` is the one about z, counter-clockwise.
    Vec3 LocalRotation() const { return _rotation; }
    void SetLocalRotation(Vec3 degrees) { Change(_rotation, degrees); }
    float LocalAngle() const { return _rotation.z; }
    void SetLocalAngle(float degrees) { SetLocalRotation({_rotation.x, _rotation.y, degrees}); }

    /// In the world. The `Vec2` setters keep z.
    Vec3 Position() const { return WorldMatrix()[3]; }
    void SetPosition(Vec3 position);
    void SetPosition(Vec2 position) { SetPosition(Vec3(position, Position().z)); }
    float Angle() const;
    void SetAngle(float degrees);
    Vec3 WorldScale() const;
    const glm::mat4& WorldMatrix() const {
        Refresh();
        return _world;
    }
    Vec3 LocalToWorld(Vec3 point) const { return WorldMatrix() * Vec4(point, 1); }
    Vec3 WorldToLocal(Vec3 point) const;

    /// Fractions of the parent's rectangle. Where the two differ the node stretches, and `SizeDelta` is added.
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot) { Change(_pivot, pivot); }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vec2 position) { Change(_anchoredPosition, Vec3(position, _anchoredPosition.z)); }
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 delta) { Change(_sizeDelta, delta); }
    /// The corners' distances from their anchors.
    Vec2 OffsetMin() const { return AnchoredPosition() - _sizeDelta * _pivot; }
    Vec2 OffsetMax() const { return OffsetMin() + _sizeDelta; }
    void SetOffsets(Vec2 min, Vec2 max);
    Vec2 Size() const {
        Refresh();
        return _size;
    }
    void SetSize(Vec2 size) { SetSizeDelta(_sizeDelta + size - Size()); }
    /// Around the pivot, in the node's own space.
    Rect LocalRect() const;
    /// The upright bounds of the rectangle in the world.
    Rect WorldRect() const;

    /// Adds a component, injects it from the node's container, and creates it if the node is active.
    template <class T, class... Args>
    Handle<T> AddComponent(Args&&... args) {
        auto component =
            Detail::Construct<T>(&GetScope(), Detail::Construction::Injection::Later, std::forward<Args>(args)...);
        Install(*component);
        return component;
    }
    Handle<Component> AddComponent(std::string_view typeName);
    const std::vector<Ref<Component>>& Components() const { return _components; }

    /// T is a component class or any interface. Searches include this node and go in hierarchy order.
    template <class T>
    Handle<T> GetComponent() const {
        return First<T>(Reach::Self, Search::All);
    }
    template <class T>
    Handle<T> GetComponentInChildren(Search search = Search::Active) const {
        return First<T>(Reach::Down, search);
    }
    template <class T>
    Handle<T> GetComponentInParent() const {
        return First<T>(Reach::Up, Search::All);
    }
    template <class T>
    std::vector<Handle<T>> GetComponents() const {
        return All<T>(Reach::Self, Search::All);
    }
    template <class T>
    std::vector<Handle<T>> GetComponentsInChildren(Search search = Search::Active) const {
        return All<T>(Reach::Down, search);
    }

private:
    friend class Component;
    friend class Scenes;
    friend class TemplateBuilder;

    enum class Reach { Self, Down, Up };
    using Filter = bool (*)(Object&);

    /// Whether a class converts to T does not depend on the object, so each class is cast once: a search of the whole
    /// scene cast every component of every node.
    template <class T>
    static bool Is(Object& object) {
        static std::unordered_map<const std::type_info*, bool> converts;
        const auto [known, isNew] = converts.try_emplace(&typeid(object));
        if (isNew)
            known->second = dynamic_cast<T*>(&object) != nullptr;
        return known->second;
    }
    template <class T>
    Handle<T> First(Reach reach, Search search) const {
        return dynamic_cast<T*>(FindFirst(&Is<T>, reach, search));
    }
    template <class T>
    std::vector<Handle<T>> All(Reach reach, Search search) const {
        std::vector<Object*> found;
        Collect(&Is<T>, reach, search, found);
        std::vector<Handle<T>> handles;
        for (Object* component : found)
            handles.emplace_back(dynamic_cast<T*>(component));
        return handles;
    }
    Object* FindFirst(Filter filter, Reach reach, Search search) const;
    void Collect(Filter filter, Reach reach, Search search, std::vector<Object*>& found) const;

    template <class T>
    void Change(T& member, const T& value) {
        if (member == value)
            return;
        member = value;
        Invalidate();
    }
    void Invalidate();
    void Refresh() const {
        if (_stale)
            Recompute();
    }
    void Recompute() const;
    Vec2 AnchorPoint() const;

    void Attach(Component& component);
    void Install(Component& component);
    std::vector<Ref<Node>>& Siblings() const;
    void RefreshActive();
    void SpreadActive(std::vector<Ref<Component>>& affected);
    void Bury();

    std::string _name;
    Node* _parent = nullptr;
    std::vector<Ref<Node>> _children;
    std::vector<Ref<Component>> _components;

    Vec3 _anchoredPosition{0};
    Vec3 _rotation{0};
    Vec3 _scale{1};
    Vec2 _anchorMin{0.5f};
    Vec2 _anchorMax{0.5f};
    Vec2 _pivot{0.5f};
    Vec2 _sizeDelta{0};
    mutable glm::mat4 _world{1};
    mutable Vec2 _size{0};
    mutable bool _stale = true;

    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _dying = false;
    bool _survivesSceneLoads = false;
};

/// The node of a component that is known only by an interface; the node itself for a node; else empty.
Handle<Node> NodeOf(Borrowed<Object> object);

}
