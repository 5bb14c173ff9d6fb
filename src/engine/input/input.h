#pragma once

#include "engine/input/pointer.h"
#include "engine/window/window_event.h"

namespace Pelagrin {

/// The finger and the keys. Whoever runs the frames pushes events; they are delivered at the start of the next frame.
class Input {
public:
    static void Push(WindowEvent event);

    /// While this is off no pointer or drag handler hears the finger. Raw taps and keys still come.
    static void SetHandlersEnabled(bool enabled);
    static bool AreHandlersEnabled();
    /// While this is on, further fingers reach the handlers too. Raw taps and positions stay the first finger's.
    static void SetMultiTouchEnabled(bool enabled);
    static bool IsMultiTouchEnabled();

    /// In screen pixels from the bottom left.
    static Vec2 PointerPosition();
    static bool IsPointerDown();
    /// In this frame.
    static bool WasPointerPressed();
    static bool WasPointerReleased();
    /// The wheel's notches in this frame, wherever the pointer is.
    static Vec2 WheelScroll();
    /// Where the fingers that are down are, the first one first; further fingers only while multi-touch is on.
    static std::vector<Vec2> TouchPositions();
    /// Raw taps: every press and release, whatever it lands on, after the handlers have had it.
    static Event<PointerEvent>& OnPointerDown();
    static Event<PointerEvent>& OnPointerUp();

    /// Keys go by name: "Escape", "Backspace", "Return", "Left", "A".
    static bool IsKeyDown(std::string_view key);
    static bool WasKeyPressed(std::string_view key);
    static Event<std::string>& OnKeyDown();
    static Event<std::string>& OnText();

private:
    friend class Engine;

    static void RunFrame();
    static void Reset();
};

}
