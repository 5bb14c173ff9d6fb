#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {

/// A box in the world that notices the `BoxCollider`s of other nodes, at each fixed update. It takes no taps.
class TriggerArea : public Component {
public:
    Vec2 Size{1, 1};
    Vec2 Offset;

    Event<Handle<Node>> OnEnter;
    Event<Handle<Node>> OnStay;
    /// Not for a node that was destroyed or went back to its pool.
    Event<Handle<Node>> OnExit;

    FIELDS(Size, Offset);

private:
    void FixedUpdate() override;
    void WhenDisabled() override { _inside.clear(); }

    std::vector<Handle<Node>> _inside;
};

}
