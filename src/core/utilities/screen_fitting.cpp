/*
 * Fits elements to the screen anew at every frame. One component trims the sides of a rectangle
 * that is too wide for its height; the other moves an element to the screen point of a world
 * object, held within fixed margins.
 */
#include "core/utilities/screen_fitting.h"

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace Pelagrin::Game::Utilities {

REGISTER_TYPE(ClampAspectRatio);
REGISTER_TYPE(ViewFollower);

namespace {

constexpr float LEFT_RIGHT_SAFE_ZONE_IN_PERCENTS = 25;
constexpr float UP_SAFE_ZONE_IN_PERCENTS = 30;
constexpr float DOWN_SAFE_ZONE_IN_PERCENTS = 23;

/// The follower's zone, as shares of the screen from its bottom left.
const Vec2 SafeZoneMin = Vec2(LEFT_RIGHT_SAFE_ZONE_IN_PERCENTS, DOWN_SAFE_ZONE_IN_PERCENTS) / 100.0f;
// The zone runs from 0.25 to 0.75 across and from 0.23 to 0.7 upwards.
const Vec2 SafeZoneMax = 1.0f - Vec2(LEFT_RIGHT_SAFE_ZONE_IN_PERCENTS, UP_SAFE_ZONE_IN_PERCENTS) / 100.0f;

}

void ClampAspectRatio::Update() {
    const Handle<Canvas> canvas = GetComponentInParent<Canvas>();
    if (!canvas)
        return;
    const Vec2 display = Screen::Size() / canvas->ScaleFactor();
    // With a limit of 0.75, a display of 1000 by 1000 has an excess of 250, so 125 goes from each
    // side.
    const float excess = std::max(display.x - display.y * _aspectRatioLimit, 0.0f);
    // The old flag allows one more pass after the excess has gone, which sets the side offsets
    // back to zero; from then on they are left alone.
    if (std::exchange(_isClamped, excess > 0) || _isClamped)
        GetNode().SetOffsets({excess / 2, GetNode().OffsetMin().y}, {-excess / 2, GetNode().OffsetMax().y});
}

void ViewFollower::Update() {
    const Handle<Camera> camera = Camera::Main();
    if (!TargetTransform || !camera)
        return;
    const Vec2 point = camera->WorldToScreen(TargetTransform->Position());
    GetNode().SetPosition(Vec3(glm::clamp(point, SafeZoneMin * Screen::Size(), SafeZoneMax * Screen::Size()), 0));
}

}
