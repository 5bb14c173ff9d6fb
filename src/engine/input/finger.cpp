/*
 * Follows one touch and turns it into pointer and drag calls on the nodes it meets. The press
 * picks one node for pointer calls and one for dragging, and moving the finger does not pick
 * others; only the hovered nodes follow it. Once a drag has begun, the release no longer clicks.
 */
#include "engine/input/finger.h"

#include "engine/input/hit_test.h"
#include "engine/render/screen.h"

namespace Pelagrin {

namespace {

/// How far a press may wander and still be a tap, as a share of the screen's height.
constexpr float DragThreshold = 0.01f;

}

template <class Handler>
void Finger::Send(Handle<Node> node, void (Handler::*call)(const PointerEvent&)) const {
    if (!node)
        return;
    for (const Handle<Handler>& handler : RunningOn<Handler>(*node)) {
        // The lock keeps a handler alive through its own call, and passes over one that an earlier
        // handler has destroyed.
        if (Ref<Handler> kept = handler.Lock())
            RunGuarded([&] { ((*kept).*call)(_event); });
    }
}

void Finger::Press(Vec2 position) {
    Cancel();
    _down = true;
    _event = {.Position = position, .PressPosition = position, .Hit = HitTest().TopmostAt(position)};
    _pressed = PointerReceiverOf(_event.Hit);
    _dragged = DragReceiverOf(_event.Hit);
    Hover(_event.Hit);
    Send(_pressed, &IPointerHandler::PointerDown);
    Send(_dragged, &IDragHandler::PrepareDrag);
}

void Finger::MoveTo(Vec2 position) {
    if (!_down)
        return;
    _event.Delta = position - std::exchange(_event.Position, position);
    _event.Hit = HitTest().TopmostAt(position);
    Hover(_event.Hit);
    if (_dragged && _event.Delta != Vec2(0))
        ContinueDrag();
}

void Finger::ContinueDrag() {
    if (!_dragging) {
        // Measured from the press, not from the last move: on a screen 1000 high, the drag begins
        // about 10 away from it.
        if (glm::distance(_event.Position, _event.PressPosition) < DragThreshold * Screen::Height())
            return;
        _dragging = true;
        // Cleared as it is told, so that `Lift` does not send a second `PointerUp`.
        if (_pressed != _dragged)
            Send(std::exchange(_pressed, nullptr), &IPointerHandler::PointerUp);
        Send(_dragged, &IDragHandler::BeginDrag);
    }
    Send(_dragged, &IDragHandler::Drag);
}

void Finger::Release() {
    // A click needs the finger to end over the same receiver that it pressed.
    Lift(!_dragging && _pressed && PointerReceiverOf(_event.Hit) == _pressed);
}

void Finger::Cancel() {
    Lift(false);
}

void Finger::Lift(bool clicks) {
    // Lowering the flag first makes a repeated call do nothing, also one made by a handler during
    // the calls below.
    if (!std::exchange(_down, false))
        return;
    Send(_pressed, &IPointerHandler::PointerUp);
    if (clicks)
        Send(_pressed, &IPointerHandler::PointerClick);
    if (std::exchange(_dragging, false))
        Send(_dragged, &IDragHandler::EndDrag);
    Hover(nullptr);
    _pressed = _dragged = nullptr;
}

// Receivers further up count as hovered too. Moving between two children of one panel sends the
// panel neither an exit nor an enter, and exits go out before enters.
void Finger::Hover(Handle<Node> hit) {
    std::vector<Handle<Node>> now;
    for (Handle<Node> node = PointerReceiverOf(hit); node; node = PointerReceiverOf(node->Parent()))
        now.push_back(node);

    const std::vector<Handle<Node>> before = std::exchange(_hovered, now);
    for (const Handle<Node>& node : before) {
        if (!Contains(now, node))
            Send(node, &IPointerHandler::PointerExit);
    }
    for (const Handle<Node>& node : now) {
        if (!Contains(before, node))
            Send(node, &IPointerHandler::PointerEnter);
    }
}

}
