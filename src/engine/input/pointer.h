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

/// For components. A drag goes to the nearest handler on or above the pressed node, and takes the press away from it.
class IDragHandler : public virtual Object {
public:
    /// At the press, whether or not a drag follows.
    virtual void PrepareDrag(const PointerEvent& event) {}
    virtual void BeginDrag(const PointerEvent& event) {}
    virtual void Drag(const PointerEvent& event) {}
    virtual void EndDrag(const PointerEvent& event) {}
    /// The mouse wheel: positive to the right and away from the player.
    virtual void Wheel(Vec2 notches) {}
};

/// Turns the pointer's visits into events, which a template can bind to operations.
class PointerTrigger : public Component, public IPointerHandler {
public:
    Event<> OnDown;
    Event<> OnUp;
    Event<> OnClick;
    Event<> OnEnter;
    Event<> OnExit;

    void PointerDown(const PointerEvent&) override { OnDown.Invoke(); }
    void PointerUp(const PointerEvent&) override { OnUp.Invoke(); }
    void PointerClick(const PointerEvent&) override { OnClick.Invoke(); }
    void PointerEnter(const PointerEvent&) override { OnEnter.Invoke(); }
    void PointerExit(const PointerEvent&) override { OnExit.Invoke(); }

    FIELDS(OnDown, OnUp, OnClick, OnEnter, OnExit);
};

/// Makes a node in the world take taps, and lets trigger areas notice it.
class BoxCollider : public Component {
public:
    Vec2 Size{1, 1};
    Vec2 Offset;

    Rect WorldBounds() const;
    /// Those that are running, oldest first.
    static const std::vector<BoxCollider*>& All();

    FIELDS(Size, Offset);

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
};

}
