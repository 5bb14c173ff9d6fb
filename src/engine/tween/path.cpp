/*
 * Builds a path out of cubic Bezier segments, whatever its type, and walks it by distance. The
 * constructor first makes the segments, then samples them into a table of running lengths.
 * `Evaluate` looks a distance up in that table and hands the position it finds to `PointAt`.
 */
#include "engine/tween/path.h"

#include <algorithm>
#include <stdexcept>

namespace Pelagrin {

MotionPath::MotionPath(Vec3 start, const std::vector<Vec3>& waypoints, PathType type, int resolution)
    : _resolution(std::max(resolution, 1)) {
    if (type == PathType::CubicBezier) {
        if (waypoints.size() % 3 != 0) {
            throw std::invalid_argument("A cubic Bezier path needs three waypoints for each segment");
        }
        for (size_t i = 0; i < waypoints.size(); i += 3) {
            // The end comes first in each group of three, so the previous segment's end is at `i -
            // 3`.
            _segments.push_back({i == 0 ? start : waypoints[i - 3], waypoints[i + 1], waypoints[i + 2], waypoints[i]});
        }
    } else {
        std::vector<Vec3> points = waypoints;
        // A list that already begins at the start gets no segment of zero length.
        if (points.empty() || points.front() != start) {
            points.insert(points.begin(), start);
        }
        AddSegmentsThrough(points, type == PathType::CatmullRom);
    }
    if (_segments.empty()) {
        // Without waypoints a single point remains, so `front()` and `back()` are always valid.
        _segments.push_back({start, start, start, start});
    }

    // Entry k holds the length up to position k / `_resolution`, so the segments must be complete
    // by now.
    _distances.push_back(0);
    Vec3 previous = start;
    for (int piece = 1; piece <= static_cast<int>(_segments.size()) * _resolution; ++piece) {
        const Vec3 point = PointAt(static_cast<float>(piece) / static_cast<float>(_resolution));
        _distances.push_back(_distances.back() + glm::distance(previous, point));
        previous = point;
    }
}

void MotionPath::AddSegmentsThrough(const std::vector<Vec3>& points, bool smooth) {
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 from = points[i];
        const Vec3 to = points[i + 1];
        const Vec3 leaving = smooth && i > 0 ? (to - points[i - 1]) / 2.0f : to - from;
        const Vec3 arriving = smooth && i + 2 < points.size() ? (points[i + 2] - from) / 2.0f : to - from;
        // A cubic Bezier leaves its start at three times the way to the handle, hence the thirds.
        // For points 0, 3 and 9 on a line the middle tangent is 4.5, which puts the handles around
        // it at 1.5 and 4.5.
        _segments.push_back({from, from + leaving / 3.0f, to - arriving / 3.0f, to});
    }
}

Vec3 MotionPath::Evaluate(float progress) const {
    if (progress <= 0) {
        return _segments.front().From;
    }
    const float distance = progress * Length();
    if (distance >= Length() || Length() < 1e-5f) {
        return _segments.back().To;
    }
    const auto after = std::ranges::upper_bound(_distances, distance);
    const auto before = after - 1;
    // With distances 0, 2, 6 and a resolution of 1, half way is 3: a quarter into the second
    // piece, position 1.25. `*after` is strictly greater than `*before`, so pieces without length
    // do no harm.
    const float piece = static_cast<float>(before - _distances.begin()) + (distance - *before) / (*after - *before);
    return PointAt(piece / static_cast<float>(_resolution));
}

/// The whole part of `position` picks the segment.
Vec3 MotionPath::PointAt(float position) const {
    // The very end has a whole part one past the last segment; the limit makes it t = 1 of that
    // segment.
    const size_t index = std::min(static_cast<size_t>(position), _segments.size() - 1);
    const Segment& segment = _segments[index];
    const float t = position - static_cast<float>(index);
    const float u = 1 - t;
    return u * u * u * segment.From + 3 * u * u * t * segment.FromHandle + 3 * u * t * t * segment.ToHandle +
           t * t * t * segment.To;
}

}
