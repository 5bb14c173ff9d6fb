#pragma once

#include "engine/input/pointer.h"

namespace Pelagrin {

/// Carries one touch from its press to its release, and tells the handlers that it meets.
class Finger {
public:
    void Press(Vec2 position);
    /// Also for a finger that rests: things may move under it.
    void MoveTo(Vec2 position);
    void Release();
    /// Ends the touch without a click.
    void Cancel();

    bool IsDown() const { return _down; }
    const PointerEvent& Latest() const { return _event; }

private:
    template <class Handler>
    void Send(Handle<Node> node, void (Handler::*call)(const PointerEvent&)) const;
    void Hover(Handle<Node> hit);
    void ContinueDrag();
    void Lift(bool clicks);

    PointerEvent _event;
    Handle<Node> _pressed;
    Handle<Node> _dragged;
    std::vector<Handle<Node>> _hovered;
    bool _down = false;
    bool _dragging = false;
};

}
