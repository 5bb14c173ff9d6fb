#pragma once

#include "runtime/event.h"
#include "runtime/math.h"

namespace Pelagrin {

/// The window. Screen points are pixels from its bottom left.
class Screen {
public:
    static Vec2 Size();
    static float Width() { return Size().x; }
    static float Height() { return Size().y; }
    static void SetSize(Vec2 pixels);
    static Event<>& OnResized();

    /// The part that no notch or rounded corner covers.
    static Rect SafeArea();
    /// Left, bottom, right and top, as fractions of the screen.
    static void SetSafeInsets(Vec4 insets);
};

}
