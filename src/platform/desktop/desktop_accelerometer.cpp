#include "platform/desktop/desktop_accelerometer.h"

#include "engine/input/input.h"
#include "runtime/loop.h"

namespace Pelagrin::Platform {

namespace {

/// A strong shake, in units of gravity, that turns about every frame.
constexpr float ShakeStrength = 3;

}

Vec3 DesktopAccelerometer::Acceleration() const {
    if (Input::IsKeyDown(ShakeKey)) {
        const float side = FrameTime::FrameCount() % 2 == 0 ? ShakeStrength : -ShakeStrength;
        return AtRest + Vec3(side, 0, 0);
    }
    return _reading.value_or(AtRest);
}

}
