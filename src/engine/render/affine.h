#pragma once

#include "runtime/math.h"

namespace Pelagrin {

/// A 2D placement. Cameras are orthographic, so every 3D transform flattens to one of these without loss.
struct Affine {
    Vec2 XAxis{1, 0};
    Vec2 YAxis{0, 1};
    Vec2 Origin{0, 0};

    /// Scales, then turns counter-clockwise, then moves.
    static Affine From(Vec2 position, float degrees = 0, Vec2 scale = {1, 1});

    Vec2 Direction(Vec2 direction) const {
        return {XAxis.x * direction.x + YAxis.x * direction.y, XAxis.y * direction.x + YAxis.y * direction.y};
    }

    Vec2 Point(Vec2 point) const {
        return {XAxis.x * point.x + YAxis.x * point.y + Origin.x, XAxis.y * point.x + YAxis.y * point.y + Origin.y};
    }

    /// The smallest upright rectangle around the placed `rect`.
    Rect Bounds(const Rect& rect) const;

    /// The identity when the placement has no area.
    Affine Inverse() const;

    /// Applies `inner` first.
    Affine operator*(const Affine& inner) const {
        return {Direction(inner.XAxis), Direction(inner.YAxis), Point(inner.Origin)};
    }
};

}
