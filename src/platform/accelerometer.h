#pragma once

#include "runtime/math.h"
#include "runtime/object.h"

namespace Pelagrin::Platform {

/// The device's motion sensor.
class IAccelerometer : public virtual Object {
public:
    /// The latest reading, in units of gravity on the device's own axes: a phone held upright at rest reads about
    /// (0, -1, 0).
    virtual Vec3 Acceleration() const = 0;
};

}
