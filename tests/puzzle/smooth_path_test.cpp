/*
 * Checks the three kinds of interpolation at chosen times, with times outside 0 to 1 held at the
 * ends.
 */
#include "puzzle/ui/timers/smooth_path.h"

namespace Mahjong::UI {
namespace {

using Pelagrin::Vec2;

TEST(SmoothPath, RunsFromItsFirstPointToItsLastAndNeverBeyond) {
    using enum SmoothPath::InterpolationType;
    // Catmull-Rom at 0.25 is halfway to the second point, with the first point doubled as its own
    // neighbour: x = (9 * 4 - 8) / 16 = 1.75.
    const std::array<Vec2, 3> points{{{0, 0}, {4, 8}, {8, 0}}};
    const struct {
        SmoothPath::InterpolationType Type;
        float Time;
        Vec2 Expected;
    } cases[] = {
        {Linear, 0.25f, {2, 4}},
        {Linear, 2, {8, 0}},
        {Bezier, 0.5f, {4, 4}},
        {Bezier, 1, {8, 0}},
        {CatmullRom, -1, {0, 0}},
        {CatmullRom, 0.5f, {4, 8}},
        {CatmullRom, 0.25f, {1.75f, 4.5f}},
        {CatmullRom, 1, {8, 0}},
    };
    for (const auto& [type, time, expected] : cases)
        EXPECT_LT(glm::distance(SmoothPath(type).Path(points, time), expected), 0.01f) << "at " << time;
}

}
}
