#pragma once

#include "runtime/enums.h"
#include "runtime/math.h"

#include <vector>

namespace Pelagrin {

/// `CatmullRom` is a smooth line through every waypoint. For `CubicBezier`, waypoints come in threes: where a segment
/// ends, the handle that leaves its start, the handle that enters its end.
ENUM(PathType, Linear, CatmullRom, CubicBezier);

/// A line through space that is walked at an even speed.
class MotionPath {
public:
    /// `resolution` is the number of straight pieces by which each segment's length is measured.
    MotionPath(Vec3 start, const std::vector<Vec3>& waypoints, PathType type, int resolution = 10);

    /// The point at a share of the length; progress outside 0..1 stays at the ends.
    Vec3 Evaluate(float progress) const;
    float Length() const { return _distances.back(); }

private:
    struct Segment {
        Vec3 From, FromHandle, ToHandle, To;
    };

    void AddSegmentsThrough(const std::vector<Vec3>& points, bool smooth);
    Vec3 PointAt(float position) const;

    std::vector<Segment> _segments;
    std::vector<float> _distances;
    int _resolution;
};

}
