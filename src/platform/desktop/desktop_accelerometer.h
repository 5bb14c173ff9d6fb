#pragma once

#include "platform/accelerometer.h"

#include <optional>

namespace Pelagrin::Platform {

/// A desktop has no motion sensor. It reads as a phone held still and upright, unless a reading has been set (the
/// driver's `accelerometer`), or while the shake key is held, when it jolts from side to side every frame.
class DesktopAccelerometer final : public IAccelerometer {
public:
    static constexpr const char* ShakeKey = "F2";
    static constexpr Vec3 AtRest{0, -1, 0};

    Vec3 Acceleration() const override;

    /// Stays until it is set again; none returns to rest.
    void SetReading(std::optional<Vec3> reading) { _reading = reading; }
    std::optional<Vec3> Reading() const { return _reading; }

private:
    std::optional<Vec3> _reading;
};

}
