#pragma once

#include "engine/input/pointer.h"
#include "runtime/event.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::InGameDebug {

class InGameDebugViewFactory;

/// Flips between locked and unlocked after a press held for `_clickDuration` seconds; holding on flips nothing more
/// until the next press.
class DragUnlock final : public Component, public IPointerHandler {
public:
    Event<bool> OnDragUnlock;

    bool IsDragUnlock() const { return _isDragUnlock; }

    FIELDS(_clickDuration);

private:
    void PointerDown(const PointerEvent&) override;
    void PointerUp(const PointerEvent&) override;
    void Update() override;

    float _clickDuration = 1;
    float _totalDownTime = 0;
    bool _buttonPressed = false;
    bool _isDragUnlock = false;
};

/// A debug control that a long press takes out of its place into the console's overlay, where a drag moves it up and
/// down, so that it stays at hand with the console closed; another long press puts it back.
class DragBehaviour final : public Component, public IDragHandler {
public:
    FIELDS(_dragUnlock);

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void OnDragUnlock(bool isOn);
    void SetParent(bool isOn);
    void Drag(const PointerEvent& event) override;

    Handle<DragUnlock> _dragUnlock;
    InjectOptional<InGameDebugViewFactory> _viewFactory;
    Handle<Node> _cacheParent;
    int _cachePositionIndex = 0;
    bool _isDragUnlock = false;
};

}
