/*
 * Anchors a node to the screen's safe area, expressed as shares of the screen's size, after a
 * virtual hook that can soften the insets.
 */
#include "core/views/safe_area.h"

#include "engine/render/screen.h"

namespace Pelagrin::Core::ViewSystem {

REGISTER_TYPE(SafeArea);
REGISTER_TYPE(CustomSafeArea);

void SafeArea::WhenEnabled() {
    Rect safeArea = Screen::SafeArea();
    // Remembers the area before the override, and skips the work while it is unchanged.
    if (std::exchange(_lastSafeArea, safeArea) == safeArea)
        return;
    Rect area = Override(safeArea);
    GetNode().SetAnchors(area.Min() / Screen::Size(), area.Max() / Screen::Size());
}

Rect CustomSafeArea::Override(Rect area) const {
    // At a power of 0.5 on a screen 1000 wide, an area that starts at 100 and is 800 wide becomes
    // one that starts at 50 and is 900 wide.
    Vec2 size = glm::mix(Screen::Size(), area.Size(), std::clamp(_powerPercent, 0.0f, 1.0f));
    return {area.X * _powerPercent, area.Y * _powerPercent, size.x, size.y};
}

}
