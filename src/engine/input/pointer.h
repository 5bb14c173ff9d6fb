#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {

/// Positions are screen pixels from the bottom left.
struct PointerEvent {
    Vec2 Position;
    Vec2 Delta;
    Vec2 PressPosition;
    /// The topmost node under the finger.
    Handle<Node> Hit;
};

/// For components. A press goes to the topmost node that takes taps, or to its nearest ancestor with a handler.
/// The mouse acts as a finger: enter needs the button down, and a release sends up, then click, then exit.
class IPointerHandler : public virtual Object {
public:
    virtual void PointerDown(const PointerEvent& event) {}
    /// Goes to the node that was pressed, wherever the finger is now.
    virtual void PointerUp(const PointerEvent& event) {}
    /// Pressed and released on the same node, without a drag.
    virtual void PointerClick(const PointerEvent& event) {}
    virtual void PointerEnter(const PointerEvent& event) {}
    virtual void PointerExit(const PointerEvent& event) {}
};

class IDragHandler : public virtual Object {
public:
    virtual void BeginDrag(const PointerEvent& event) {}
    virtual void Drag(const PointerEvent& event) {}
    virtual void EndDrag(const PointerEvent& event) {}
};

/// Makes a node in the world take taps.
class BoxCollider : public Component {
public:
    Vec2 Size{1, 1};
    Vec2 Offset;

    FIELDS(Size, Offset);
};

}
