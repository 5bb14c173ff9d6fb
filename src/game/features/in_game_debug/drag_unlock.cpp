/*
 * Turns a long press into a lock switch for dragging. DragUnlock times the press in Update and
 * raises its event; DragBehaviour listens while enabled, moves its node between its home parent
 * and the overlay, and accepts drags only while unlocked.
 */
#include "game/features/in_game_debug/drag_unlock.h"

#include "game/features/in_game_debug/in_game_debug_service.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(DragUnlock);
REGISTER_TYPE(DragBehaviour);

void DragUnlock::PointerDown(const PointerEvent&) {
    _buttonPressed = true;
    _totalDownTime = 0;
}

void DragUnlock::PointerUp(const PointerEvent&) {
    _buttonPressed = false;
    _totalDownTime = 0;
}

void DragUnlock::Update() {
    if (!_buttonPressed)
        return;
    _totalDownTime += FrameTime::Delta(TimeKind::Real);
    if (_totalDownTime < _clickDuration)
        return;
    _totalDownTime = 0;
    // Ending the press here means a continued hold cannot flip the lock again.
    _buttonPressed = false;
    _isDragUnlock = !_isDragUnlock;
    OnDragUnlock.Invoke(_isDragUnlock);
}

void DragBehaviour::WhenEnabled() {
    if (_dragUnlock)
        _dragUnlock->OnDragUnlock.Subscribe(this, &DragBehaviour::OnDragUnlock);
}

void DragBehaviour::WhenDisabled() {
    if (_dragUnlock)
        _dragUnlock->OnDragUnlock.Unsubscribe(this);
}

void DragBehaviour::OnDragUnlock(bool isOn) {
    _isDragUnlock = isOn;
    SetParent(isOn);
}

void DragBehaviour::SetParent(bool isOn) {
    Node& node = GetNode();
    // The home place is noted before the first move, since afterwards the parent would be the
    // overlay.
    if (!_cacheParent && node.Parent()) {
        _cacheParent = Handle<Node>(node.Parent());
        _cachePositionIndex = node.SiblingIndex();
    }
    if (isOn) {
        if (const Handle<Node> overlay = _viewFactory ? _viewFactory->GetOverlay() : Handle<Node>())
            node.SetParent(overlay.Get(), Keep::World);
    } else if (_cacheParent) {
        // The parent comes first, because a sibling index counts among the children of the current
        // parent.
        node.SetParent(_cacheParent.Get(), Keep::World);
        node.SetSiblingIndex(_cachePositionIndex);
    }
}

void DragBehaviour::Drag(const PointerEvent& event) {
    if (!_isDragUnlock)
        return;
    Vec3 position = GetNode().Position();
    position.y += event.Delta.y;
    GetNode().SetPosition(position);
}

}
