#pragma once

#include <span>

#include "runtime/math.h"

namespace Mahjong::UI {

/// A way along points in the plane, on which every segment takes an equal share of the time.
class SmoothPath {
public:
    /// `Linear` needs two points, and the others three. `Bezier` chains quadratic curves.
    enum class InterpolationType { Linear = 0, Bezier = 1, CatmullRom = 2 };

    explicit SmoothPath(InterpolationType interpolation) : _interpolation(interpolation) {}

    /// `t` runs from 0 to 1.
    Pelagrin::Vec2 Path(std::span<const Pelagrin::Vec2> points, float t) const;

private:
    InterpolationType _interpolation;
};

}
