#pragma once

#include "engine/tween/curve.h"
#include "runtime/fields.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Features {

/// The zoom with which the main screen comes back after a puzzle.
class CameraAnimationsConfig final : public Object {
public:
    static constexpr const char* AssetPath = "rewards/camera_animations";

    bool Enabled = false;
    float Delay = 0;
    float Time = 0;
    /// The size that the zoom starts from, as a factor on the camera's own.
    float Ratio = 1;
    Pelagrin::Curve Curve;

    FIELDS(Enabled, Delay, Time, Ratio, Curve);
};

/// What every session costs and pays: hearts, coins, energy and advertisements. They are global.
struct SessionHooksInstaller {
    static void Install(Container& container);
};

}
