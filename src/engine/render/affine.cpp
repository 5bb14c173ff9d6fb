/*
 * Builds, bounds and inverts 2D placements kept as two axes and an origin.
 */
#include "engine/render/affine.h"

#include <algorithm>
#include <cmath>

namespace Pelagrin {

Affine Affine::From(Vec2 position, float degrees, Vec2 scale) {
    const float radians = degrees * DegreesToRadians;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {{cosine * scale.x, sine * scale.x}, {-sine * scale.y, cosine * scale.y}, position};
}

Rect Affine::Bounds(const Rect& rect) const {
    const Vec2 centre = Point({rect.X + rect.Width / 2, rect.Y + rect.Height / 2});
    // Absolute values add up the reach of both axes: a 4 by 2 rectangle turned by 90 degrees gets
    // width 0 + 2 and height 4 + 0.
    const float width = std::abs(XAxis.x * rect.Width) + std::abs(YAxis.x * rect.Height);
    const float height = std::abs(XAxis.y * rect.Width) + std::abs(YAxis.y * rect.Height);
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

Affine Affine::Inverse() const {
    const float area = XAxis.x * YAxis.y - XAxis.y * YAxis.x;
    if (area == 0) {
        return {};
    }
    Affine inverse{{YAxis.y / area, -XAxis.y / area}, {-YAxis.x / area, XAxis.x / area}, {0, 0}};
    // The inverse must bring the old origin back to (0, 0), so the inverted axes are applied to
    // its negative.
    inverse.Origin = inverse.Direction({-Origin.x, -Origin.y});
    return inverse;
}

}
