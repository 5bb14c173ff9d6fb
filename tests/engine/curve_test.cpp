/*
 * Checks easing functions, keyed curves and motion paths by evaluating them at times whose results
 * can be worked out by hand. Curves are read from JSON text and sent through the writer by
 * CurveOf, while paths are built straight from a start and a list of points.
 */
#include "engine/tween/curve.h"
#include "engine/tween/path.h"

#include <gtest/gtest.h>

namespace Pelagrin {
namespace {

/// Goes through the writer as well, as a copied object does.
Curve CurveOf(std::string_view text) {
    return FromJson<Curve>(ToJson(FromJsonText<Curve>(text)));
}

TEST(Ease, MatchesTheWellKnownValues) {
    const std::tuple<const char*, float, float> cases[] = {
        {"OutQuad", 0.25f, 0.4375f}, {"InOutSine", 0.25f, 0.1464f}, {"OutCubic", 0.75f, 0.9844f},
        {"InQuart", 0.5f, 0.0625f},  {"OutBack", 0.5f, 1.0877f},    {"OutBounce", 0.5f, 0.7656f},
        {"OutElastic", 0.1f, 1.25f}, {"InOutCirc", 0.75f, 0.9330f}, {"Step", 0.99f, 0},
    };
    for (const auto& [name, t, expected] : cases) {
        // An unknown name falls back to Linear, which gives back t; no expected value equals its
        // t, so a lost name fails here.
        EXPECT_NEAR(Evaluate(ParseEnum<Ease>(name).value_or(Ease::Linear), t), expected, 1e-3f) << name;
    }
}

TEST(Curve, KeysAreJoinedAsWritten) {
    // Without tangents two keys join in a straight line: 2 + 2 * 0.25 = 2.5. Zero tangents give
    // 3t² - 2t³, so 0.15625 at 0.25. Outside the keys the nearest one holds, and of two keys at
    // one time the later wins.
    const std::tuple<const char*, float, float> cases[] = {
        {"[[0,2],[2,4]]", 0.5f, 2.5f},
        {"[[0,2],[2,4]]", -1, 2},
        {"[[0,2],[2,4]]", 3, 4},
        {"[[0,0,0],[1,1,0]]", 0.25f, 0.15625f},
        {R"([[0,0],[2,10,"InQuad"]])", 1, 2.5f},
        {"[[0,0],[1,1],[1,5],[2,5]]", 1, 5},
        {"0.7", 0.3f, 0.7f},
    };
    for (const auto& [text, time, expected] : cases) {
        EXPECT_NEAR(CurveOf(text).Evaluate(time), expected, 1e-5f) << text << " at " << time;
    }
}

TEST(Curve, AutomaticTangentsNeverOvershootAKey) {
    const Curve curve = CurveOf("[[0,0],[0.05,0.9],[0.6,1],[0.7,1],[1,0]]");
    for (int step = 0; step <= 200; ++step) {
        const float value = curve.Evaluate(static_cast<float>(step) / 200);
        EXPECT_TRUE(value >= -1e-6f && value <= 1 + 1e-6f) << value;
    }
}

TEST(MotionPath, IsWalkedAtAnEvenSpeedThroughItsWaypoints) {
    // The legs are 3 and 1 long, so half of the way is 2 along the first, not the corner.
    const MotionPath corner({0, 0, 0}, {{3, 0, 0}, {3, 1, 0}}, PathType::Linear);
    EXPECT_NEAR(corner.Evaluate(0.5f).x, 2, 1e-4f);

    const MotionPath arch({0, 0, 0}, {{1, 1, 0}, {2, 0, 0}}, PathType::CatmullRom);
    EXPECT_NEAR(glm::distance(arch.Evaluate(0.5f), Vec3(1, 1, 0)), 0, 1e-4f);
    EXPECT_GT(arch.Evaluate(0.35f).y, arch.Evaluate(0.35f).x);

    // The end comes first, then the two control points: at 0.5, x is (3 * 4 + 4) / 8 = 2 and y is
    // (3 * 4 + 3 * 4) / 8 = 3.
    const MotionPath bezier({0, 0, 0}, {{4, 0, 0}, {0, 4, 0}, {4, 4, 0}}, PathType::CubicBezier);
    EXPECT_NEAR(glm::distance(bezier.Evaluate(0.5f), Vec3(2, 3, 0)), 0, 1e-4f);
    EXPECT_EQ(bezier.Evaluate(1), Vec3(4, 0, 0));

    // A path of no length must still give its point, not a division by zero.
    EXPECT_EQ(MotionPath({1, 2, 0}, {{1, 2, 0}}, PathType::CatmullRom).Evaluate(0.5f), Vec3(1, 2, 0));
}

}
}
