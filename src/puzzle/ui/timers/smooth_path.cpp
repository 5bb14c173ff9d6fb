/*
 * Turns a progress from 0 to 1 into a point on a curve laid over a list of points. Path clamps the
 * progress and picks the curve; the curve asks Locate for a segment and the fraction inside it,
 * then blends the points around that segment. The curve type is the only state.
 */
#include "puzzle/ui/timers/smooth_path.h"

#include "runtime/object.h"

namespace Mahjong::UI {

namespace {

using Points = std::span<const Vec2>;

/// The segment that `t` falls in, and how far into it.
std::pair<size_t, float> Locate(size_t segments, float t) {
    // With 2 segments and t = 0.75, place is 1.5: segment 1, half way through.
    const float place = static_cast<float>(segments) * t;
    return {static_cast<size_t>(place), place - std::floor(place)};
}

Vec2 LinearInterpolation(Points points, float t) {
    const auto [i, u] = Locate(points.size() - 1, t);
    return Lerp(points[i], points[i + 1], u);
}

Vec2 BezierInterpolation(Points points, float t) {
    // A curve starting at point i also reads i + 2, so the last two points start none.
    const auto [i, u] = Locate(points.size() - 2, t);
    return Lerp(Lerp(points[i], points[i + 1], u), Lerp(points[i + 1], points[i + 2], u), u);
}

Vec2 CatmullRomInterpolation(Points points, float t) {
    const size_t last = points.size() - 1;
    const auto [i, u] = Locate(last, t);
    // An end has no outer neighbour and stands in for it. With three points and i = 1, p3 is
    // points[2], the same as p2.
    const Vec2 p0 = points[i == 0 ? 0 : i - 1];
    const Vec2 p1 = points[i];
    const Vec2 p2 = points[i + 1];
    const Vec2 p3 = points[std::min(i + 2, last)];
    return 0.5f * (2.f * p1 + (p2 - p0) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u * u +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * u * u * u);
}

}

Vec2 SmoothPath::Path(std::span<const Vec2> points, float t) const {
    // Just short of 1, so that the end still lies in the last segment.
    t = std::clamp(t, 0.f, 0.9999f);
    switch (_interpolation) {
    case InterpolationType::Linear:
        return LinearInterpolation(points, t);
    case InterpolationType::Bezier:
        return BezierInterpolation(points, t);
    case InterpolationType::CatmullRom:
        return CatmullRomInterpolation(points, t);
    }
    throw std::out_of_range("Unknown interpolation.");
}

}
