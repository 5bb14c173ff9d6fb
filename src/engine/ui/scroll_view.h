#pragma once

#include "engine/input/pointer.h"

namespace Pelagrin {

/// What happens at the content's ends.
ENUM(ScrollMovement, Elastic, Clamped, Unrestricted);

/// Lets the finger move `Content` within the rectangle of the content's parent, which a mask usually clips.
class ScrollView : public Component, public IDragHandler {
public:
    Handle<Node> Content;
    bool Horizontal = false;
    bool Vertical = true;
    ScrollMovement Movement = ScrollMovement::Elastic;
    /// The share of its speed that a flung content has left after a second. 0 means no inertia.
    float Deceleration = 0.135f;
    /// Of the offset, in layout units a second.
    Vec2 Velocity;

    /// Once in each frame in which the content has moved, by whatever means.
    Event<> OnScrolled;
    /// A finger came down on the view, which stops the content where it is.
    Event<> OnPressed;

    /// How far the view is from the content's top left corner, rightwards and downwards.
    Vec2 Offset() const;
    void SetOffset(Vec2 offset);
    Vec2 MaximumOffset() const;
    void StopMovement() { Velocity = {}; }
    bool IsDragging() const { return _dragging; }

    void PrepareDrag(const PointerEvent& event) override {
        StopMovement();
        OnPressed.Invoke();
    }
    void BeginDrag(const PointerEvent& event) override;
    void Drag(const PointerEvent& event) override;
    void EndDrag(const PointerEvent& event) override { _dragging = false; }
    void Wheel(Vec2 notches) override;

    FIELDS(Content, Horizontal, Vertical, Movement, Deceleration, OnScrolled, OnPressed);

protected:
    void WhenDisabled() override;
    void LateUpdate() override;

private:
    Vec2 Axes() const { return {Horizontal, Vertical}; }
    Vec2 ViewPoint(Vec2 screenPoint) const;
    Vec2 Overshoot(Vec2 offset) const;
    void Coast(float seconds);

    Vec2 _grabPoint;
    Vec2 _grabOffset;
    Vec2 _previousOffset;
    bool _dragging = false;
};

}
