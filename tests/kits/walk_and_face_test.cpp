/*
 * Checks the arithmetic behind walking and facial animation: blending directional templates,
 * joining curves, fading weighted fields and placing eyelids and eyes. The tests work on small
 * values built in memory, and smoothing is moved on by hand through Update. A blend points into
 * the list of templates it was found in, so that list has to outlive it.
 */
#include "kits/storyteller/face.h"
#include "kits/storyteller/path_animation.h"

#include <gmock/gmock.h>

namespace Pelagrin::Game::Components::Character {
namespace {

// Names a stop animation but no start or interrupt one, so the tests can see what a style does
// about the missing kinds.
WalkTemplate Toward(Vec2 direction, float velocity = 1, bool flip = false) {
    WalkTemplate walk;
    walk.m_direction = direction;
    walk.m_velocity = velocity;
    walk.m_stopAnimation = "stop";
    walk.m_flipX = flip;
    return walk;
}

TEST(WalkStyle, BlendsTheTwoTemplatesThatEncloseTheDirection) {
    const std::vector<WalkTemplate> templates{Toward({1, 0}, 1, true), Toward({0, 1})};
    struct Case {
        Vec2 Input;
        int Main;
        int Mixin;
        float Blend;
    };
    // 30 degrees lies 60 away from the upward template, which is the main one, so the right one is
    // mixed in by 60 / 90 = 0.67. An exact match gives the same template twice with blend 0, and
    // no direction gives the first one.
    for (const Case& test :
         {Case{{std::cos(Pi / 6), std::sin(Pi / 6)}, 1, 0, 60.0f / 90}, Case{{1, 0}, 0, 0, 0}, Case{{0, 0}, 0, 0, 0}}) {
        const auto blend = BlendSearch::Find2DSimpleDirectional(templates, test.Input, &WalkTemplate::Direction);
        EXPECT_EQ(blend.Main, &templates[test.Main]) << test.Input.x;
        EXPECT_EQ(blend.Mixin, &templates[test.Mixin]) << test.Input.x;
        EXPECT_NEAR(blend.MixinBlend, test.Blend, 1e-4) << test.Input.x;
    }
    // Half of (1, 0) and half of (0, 1) make (0.5, 0.5), whose length is 0.707.
    const WalkStyle diagonal(BlendSearch::Find2DSimpleDirectional(templates, {1, 1}, &WalkTemplate::Direction));
    EXPECT_NEAR(diagonal.Velocity, std::sqrt(0.5f), 1e-4) << "blended vectors are slower than either";
    const WalkStyle thirty(BlendSearch::Find2DSimpleDirectional(templates, {std::cos(Pi / 6), std::sin(Pi / 6)},
                                                                &WalkTemplate::Direction));
    EXPECT_TRUE(thirty.FlipX()) << "the right template weighs more";
    EXPECT_FALSE(thirty.HasAnimationBlend(WalkAnimationType::Start));
    EXPECT_TRUE(thirty.HasAnimationBlend(WalkAnimationType::Interrupt)) << "the stop serves an interruption";
    EXPECT_EQ(thirty.GetStartMotionCurve(), nullptr);

    const std::vector<WalkTemplate> single{Toward({2, 0}, 1.5f)};
    // A lone template is used even for the opposite direction. Its speed is 2 * 1.5 = 3.
    const WalkStyle back(BlendSearch::Find2DSimpleDirectional(single, {-1, 0}, &WalkTemplate::Direction));
    EXPECT_FLOAT_EQ(back.Velocity, 3) << "a long direction scales the speed";
    EXPECT_EQ(back.MixinBlend(), 0);
}

TEST(AnimationBlend, FillsMissingAnimationsAndBlendsCurves) {
    const AnimationBlend empty = AnimationBlend::EmptyBlend();
    EXPECT_EQ(empty.Main->Name, "<empty>");
    EXPECT_EQ(empty.Duration(), 0);
    EXPECT_EQ(CurveBlend::Create(Curve({{0, 0}, {1, 1}}), Curve(Ease::InQuad), 0.5f), nullptr) << "an ease has no keys";
    // At time 0 the curves stand at 0 and 1. An alpha of 3 taken as it is would give 3.
    const auto curve = CurveBlend::Create(Curve({{0, 0}, {1, 1}}), Curve({{0, 1}, {1, 1}}), 3);
    ASSERT_NE(curve, nullptr);
    EXPECT_FLOAT_EQ(curve->Evaluate(0), 1) << "an alpha over 1 counts as 1";
    EXPECT_EQ(Weighted<float>(std::optional<float>()).Weight(), 0);
    EXPECT_EQ(Weighted<float>(2.0f).Scale(0.5f), Weighted<float>(2.0f, 0.5f));
}

TEST(FacialExpression, FadesFieldsInByWeightAndKeepsValuesWhenFadingOut) {
    SmoothExpression smooth;
    // The field had no weight before, so it takes the target's value at once and does not slide
    // there from zero.
    smooth.SetTarget({{}, {}, {Vec2(0.5f, 0.5f), 1}});
    EXPECT_EQ(smooth.Current().m_eyesFocus.Value(), Vec2(0.5f, 0.5f)) << "only the weight moves in";
    EXPECT_EQ(smooth.Current().m_eyesFocus.Weight(), 0);
    smooth.Update(0.02f);
    const float early = smooth.Current().m_eyesFocus.Weight();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 1);
    // Sixty more frames make one second, enough to bring the weight within a thousandth of 1.
    for (int frame = 0; frame < 60; ++frame)
        smooth.Update(1.0f / 60);
    EXPECT_NEAR(smooth.Current().m_eyesFocus.Weight(), 1, 1e-3);

    smooth.SetTarget({});
    EXPECT_EQ(smooth.Target().m_eyesFocus.Value(), Vec2(0.5f, 0.5f)) << "fading out keeps its value";
    smooth.FinishSmoothing();
    EXPECT_EQ(smooth.Current(), smooth.Target());

    const Weighted<float> a{0.2f, 1};
    // A side without weight has no say in the value: a plain mix of 0.2 and 0 would give 0.1. With
    // no weight on either side the result is 0, not a division by zero.
    EXPECT_EQ(MathWeighted::Lerp(a, {}, 0.5f), Weighted<float>(0.2f, 0.5f));
    EXPECT_EQ(MathWeighted::Lerp(Weighted<float>(), Weighted<float>(), 0.5f), Weighted<float>(0, 0));
    // A weighted mean of 0.2 and 0.4 would be 0.3.
    EXPECT_EQ(MathWeighted::Add(a, {0.4f, 1}).Value(), 0.6f) << "not divided by the weight";
}

TEST(FacialExpression, EyelidsMapTheirElevationAndTheEyesBlendTowardsTheCentre) {
    Eyelid lid;
    lid.m_elevationMagnitude = 4;
    lid.m_offset = {1, 0};
    lid.m_rotation = 90;
    // At an elevation of 0.5 the magnitude of 4 adds nothing, which leaves (1, 0) turned by 90
    // degrees. Elevations above 1 count as 1.
    EXPECT_NEAR(glm::distance(lid.GetPosition(0.5f), Vec2(0, 1)), 0, 1e-5) << "the rotated offset itself";
    EXPECT_EQ(lid.GetPosition(2), lid.GetPosition(1));
    Eyes eyes;
    eyes.m_looks = {{"look_right", {1, 0}}, {"look_up", {0, 1}}, {"look_left", {-1, 0}}, {"look_down", {0, -1}}};
    eyes.m_centerAnimation = "look_center";
    EXPECT_TRUE(eyes.IsValid());
    // No direction shows the centre alone. A length of 2 lies beyond the looks, which are at
    // distance 1, and shows none of it.
    EXPECT_EQ(eyes.FindLook({0, 0}).CenterAlpha, 1);
    EXPECT_EQ(eyes.FindLook({0, 2}).CenterAlpha, 0);
}

}
}
