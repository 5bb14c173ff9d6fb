#pragma once

#include "engine/scene/node.h"
#include "engine/scene/template.h"
#include "runtime/inject.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin {

struct ComponentBlueprint;

/// Behaviour on a node. A template sets its `FIELDS`, then a container fills its `Inject` members (`WhenInjected`),
/// and it is created when its node is first active. A failure in one of these calls is logged and stops nothing else.
/// Its source file says `REGISTER_TYPE(Class);`.
class Component : public virtual Object {
public:
    Node& GetNode() const { return *_node; }
    /// False only while it is being made, before it is put on its node.
    bool IsAttached() const { return static_cast<bool>(_node); }

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, on an active node.
    bool IsRunning() const { return _running; }

    /// Fires when the component is destroyed.
    CancellationToken DestroyToken();
    /// Destroys this component alone, at the end of the frame. `GetNode().Destroy()` destroys the whole object.
    void RemoveFromNode();

    template <class T>
    Handle<T> GetComponent() const {
        return _node->GetComponent<T>();
    }
    template <class T>
    Handle<T> GetComponentInChildren(Search search = Search::Active) const {
        return _node->GetComponentInChildren<T>(search);
    }
    template <class T>
    std::vector<Handle<T>> GetComponentsInChildren(Search search = Search::Active) const {
        return _node->GetComponentsInChildren<T>(search);
    }
    template <class T>
    Handle<T> GetComponentInParent() const {
        return _node->GetComponentInParent<T>();
    }

protected:
    virtual void WhenCreated() {}
    virtual void WhenEnabled() {}
    /// Once, before the first update.
    virtual void WhenStarted() {}
    virtual void WhenDisabled() {}
    /// Only if it was created. The rest of the dying object is still there to be used.
    virtual void WhenDestroyed() {}

private:
    friend class Node;
    friend class Scenes;
    friend class TemplateBuilder;

    enum Updates : uint8_t { FixedUpdates = 1, FrameUpdates = 2, LateUpdates = 4 };

    // Reaching one of these shows that the class does not override it, and it is not called again.
    virtual void FixedUpdate() { _updates &= ~FixedUpdates; }
    virtual void Update() { _updates &= ~FrameUpdates; }
    virtual void LateUpdate() { _updates &= ~LateUpdates; }

    void Call(void (Component::*step)());
    void CatchUp();
    void BeginDestruction();
    void FinishDestruction();

    Ref<Node> _node;
    std::shared_ptr<const ComponentBlueprint> _blueprint;
    std::optional<CancellationSource> _destruction;
    uint8_t _updates = FixedUpdates | FrameUpdates | LateUpdates;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _running = false;
    bool _listed = false;
    bool _dying = false;
};

}
