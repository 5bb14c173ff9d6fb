/*
 * Holds the window's size and safe insets, and tells listeners when either really changes.
 */
#include "engine/render/screen.h"

#include "engine/ui/canvas.h"

namespace Pelagrin {

namespace {

Vec2 screenSize{1080, 1920};
Vec4 safeInsets{0};

}

Vec2 Screen::Size() {
    return screenSize;
}

void Screen::SetSize(Vec2 pixels) {
    pixels = glm::max(pixels, Vec2(1));
    // The new size is stored first, so canvases fit to it, and listeners then find them fitted.
    if (std::exchange(screenSize, pixels) != pixels) {
        Canvas::FitAll();
        OnResized().Invoke();
    }
}

Event<>& Screen::OnResized() {
    static Event<> resized;
    return resized;
}

Rect Screen::SafeArea() {
    // With a height of 1920, a bottom inset of 0.1 starts the area at 192.
    return Rect::FromMinMax(Vec2(safeInsets.x, safeInsets.y) * screenSize,
                            (1.0f - Vec2(safeInsets.z, safeInsets.w)) * screenSize);
}

void Screen::SetSafeInsets(Vec4 insets) {
    if (std::exchange(safeInsets, insets) != insets) {
        OnResized().Invoke();
    }
}

}
