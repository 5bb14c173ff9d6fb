#pragma once

#include "engine/input/pointer.h"
#include "puzzle/chip/chip.h"

namespace Mahjong::Utils {

class ITrigger : public virtual Object {
public:
    enum class Collides { Enter, Exit, Stay };

    Event<Collides, Handle<Node>> OnInteract;
    bool Enabled = true;
};

/// Reports the colliders that touch the `TriggerArea` of its node.
class Trigger : public Component, public ITrigger {
protected:
    virtual bool IsInteractable(const Node& other) const;

private:
    void WhenCreated() override;

    /// The node layers and the tags that count. An empty list accepts all.
    std::vector<int> _mask;
    std::vector<std::string> _tags;
    FIELDS(_mask, _tags);
};

template <class T>
class ComponentTrigger : public Trigger {
    bool IsInteractable(const Node& other) const override {
        return Trigger::IsInteractable(other) && other.GetComponent<T>();
    }
};

class ChipTrigger : public ComponentTrigger<IChip> {};

class ITapHandler : public virtual Object {
public:
    Event<> OnEnter;

    void CallEnter() const { OnEnter.Invoke(); }
};

/// Hears a finger that lands on its node or slides onto it.
class TapHandler : public Component, public ITapHandler, public IPointerHandler {
public:
    void PointerEnter(const PointerEvent& event) override { CallEnter(); }
};

}

namespace Mahjong {
using namespace Utils;
}
