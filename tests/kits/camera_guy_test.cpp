/*
 * Drives a camera through its framer, by hand-made frame and effect sources and by timeline clips,
 * and compares where the camera stands after a number of frames. Frames settle the position and
 * size, and effects are laid over that result for the current frame. The tests therefore add or
 * remove sources first, then run frames, then read the camera. The remaining tests check the
 * curves behind the effects and the projection of a rolled camera.
 */
#include "kits/camera_guy/effect_clips.h"
#include "kits/camera_guy/frame_clips.h"
#include "support/engine_fixture.h"

#include <gmock/gmock.h>

namespace Vantrel::CameraGuy {
namespace {

using namespace Pelagrin;

// A frame that never changes, so any movement of the camera comes from the framer's own composing
// and easing.
class Source : public IFrameSource {
public:
    Source(Vec2 position, float size, float weight, bool dominating = false)
        : _position(position), _size(size), _weight(weight), _dominating(dominating) {}

    Vec2 Position() const override { return _position; }
    float Size() const override { return _size; }
    float Rotation() const override { return 0; }
    float Weight() const override { return _weight; }
    bool IsDominating() const override { return _dominating; }

private:
    Vec2 _position;
    float _size;
    float _weight;
    bool _dominating;
};

// Shifts the camera by one unit and doubles the zoom, values that would visibly pile up if they
// were applied to the previous frame's result.
class Push : public IEffectSource {
public:
    Vec2 Offset() const override { return {1, 0}; }
    float Zoom() const override { return 2; }
    float Rotation() const override { return 0; }
};

class CameraGuyTest : public EngineFixture {
protected:
    // The camera starts at depth -10, and the tests expect framing to change x and y but leave
    // that depth alone.
    CameraGuyTest() {
        _camera = Build(R"({"name": "StoryCamera", "position": [0, 0, -10], "Camera": {"size": 5}, "Framer": {}})");
        _framer = _camera->GetComponent<Framer>();
    }

    Vec3 Position() const { return _camera->Position(); }
    float Size() const { return _camera->GetComponent<Camera>()->OrthographicSize; }

    Handle<Node> _camera;
    Handle<Framer> _framer;
};

TEST_F(CameraGuyTest, FramesComposeToTheirWeightedMeanAndEaseInByTheirWeight) {
    RunFrames();
    // Without any frame the camera stays where it was put.
    EXPECT_EQ(Position(), Vec3(0, 0, -10));

    const Ref<Source> left = Make<Source>(Vec2(0, 0), 8, 1);
    const Ref<Source> right = Make<Source>(Vec2(10, 2), 8, 1);
    _framer->AddFrame(right);
    // A weight of 1 brings the camera all the way in one frame.
    RunFrames();
    EXPECT_EQ(Position(), Vec3(10, 2, -10));
    EXPECT_EQ(Size(), 8);
    _framer->AddFrame(left);
    RunFrames();
    // The mean of (10, 2) and (0, 0) at equal weights.
    EXPECT_EQ(Position(), Vec3(5, 1, -10));

    _framer->RemoveFrame(*left);
    _framer->RemoveFrame(*right);
    // At weight 0.5 the camera covers half of the remaining distance each frame: from 5 towards 4
    // it reaches 4.5 and then 4.25.
    const Ref<Source> half = Make<Source>(Vec2(4, 0), 8, 0.5f);
    _framer->AddFrame(half);
    RunFrames();
    EXPECT_FLOAT_EQ(Position().x, 4.5f);
    RunFrames();
    EXPECT_FLOAT_EQ(Position().x, 4.25f);

    // A dominating frame drops the others when it comes in, so the count is 1 although the
    // half-weight frame was never removed.
    _framer->AddFrame(Make<Source>(Vec2(-3, 0), 6, 1, true));
    RunFrames();
    EXPECT_EQ(_framer->FrameCount(), 1);
    EXPECT_EQ(Position(), Vec3(-3, 0, -10));
}

TEST_F(CameraGuyTest, AnEffectHoldsForOneFrameAndLeavesNoDrift) {
    _framer->AddFrame(Make<Source>(Vec2(5, 2), 8, 1));
    const Ref<Push> push = Make<Push>();
    _framer->AddEffect(push);
    // Two frames, because one would not reveal a shift that adds up: the camera must stand at 5 +
    // 1 = 6, not at 7. The zoom divides the size, 8 / 2 = 4.
    RunFrames(2);
    EXPECT_EQ(Position(), Vec3(6, 2, -10));
    EXPECT_EQ(Size(), 4);
    _framer->RemoveEffect(*push);
    // The plain framing is back after one frame, with no trace of the offset or zoom.
    RunFrames();
    EXPECT_EQ(Position(), Vec3(5, 2, -10));
    EXPECT_EQ(Size(), 8);
}

TEST_F(CameraGuyTest, ATimelineFramesTheCameraAndItsBumpSettlesBack) {
    // Two static frames follow each other at 0 s and 1 s. A downward bump of 2 units starts at
    // 0.25 s, over the first of them.
    const Handle<Node> stage = Build(R"({"name": "Stage", "PlayableDirector": {"Timeline": {"length": 1.5, "tracks": [
        {"$type": "FrameTrack", "bind": "StoryCamera", "clips": [
            {"start": 0, "duration": 1, "asset": {"$type": "StaticFrameClip", "position": [5, 2], "size": 8}},
            {"start": 1, "duration": 0.5, "asset": {"$type": "StaticFrameClip", "position": [-4, 0], "size": 8,
                                                     "removeCondition": "WhenAddedOtherFrame"}},
            {"start": 0.25, "asset": {"$type": "BumpClip", "template": {"bumpVector": [0, -2]}}}]}]}}})");
    stage->GetComponent<PlayableDirector>()->SetTime(0);
    stage->GetComponent<PlayableDirector>()->Play();
    std::vector<float> heights;
    for (int frame = 0; frame < 60; ++frame) {
        RunFrames();
        heights.push_back(Position().y);
    }
    // Before the bump the height is that of the frame. The bump then pulls it from 2 to near 0,
    // and by index 40 it has settled at 2 again.
    EXPECT_FLOAT_EQ(heights[10], 2);
    EXPECT_LT(*std::ranges::min_element(heights), 0.5f);
    EXPECT_FLOAT_EQ(heights[40], 2);
    EXPECT_EQ(Position(), Vec3(5, 2, -10));

    // Runs past the timeline's 1.5 s. The second frame stays in force after its clip, because its
    // remove condition waits for another frame.
    Wait(1);
    EXPECT_EQ(Position(), Vec3(-4, 0, -10));
    EXPECT_EQ(stage->GetComponent<PlayableDirector>()->State(), PlayState::Stopped);
    // Even destroying the stage does not release the held frame, so the camera keeps its place.
    stage->DestroyNow();
    RunFrames(2);
    EXPECT_EQ(Position(), Vec3(-4, 0, -10));
    EXPECT_EQ(_framer->FrameCount(), 1);
    // The new frame lets the held one go, so the count stays at 1 instead of rising to 2.
    _framer->AddFrame(Make<Source>(Vec2(1, 1), 8, 1));
    EXPECT_EQ(_framer->FrameCount(), 1);
}

TEST_F(CameraGuyTest, AFrameFollowsABoneOfASkeletonThatTheDirectorNames) {
    // The clip knows the skeleton only as "hero"; the director's References turn that name into
    // the node Orrick. The clip's offset is added to the bone's position, so the camera aims one
    // unit above the head.
    const Handle<Node> stage = Build(R"({"name": "Stage", "PlayableDirector": {"References": {"hero": "Orrick"},
        "Timeline": {"length": 2, "tracks": [{"$type": "FrameTrack", "bind": "StoryCamera", "clips": [
            {"duration": 2, "asset": {"$type": "DynamicBoneFrameClip", "skeleton": "hero", "bone": "head",
                                      "offset": [0, 1], "size": 6}}]}]}},
        "children": [{"name": "Orrick", "position": [3, -1, 0],
                      "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick"}}]})");
    stage->GetComponent<PlayableDirector>()->Play();
    RunFrames(3);
    const Vec3 head = stage->Find("Orrick")->GetComponent<SkeletonAnimation>()->BonePosition("head");
    EXPECT_NEAR(Position().x, head.x, 1e-3f);
    EXPECT_NEAR(Position().y, head.y + 1, 1e-3f);
    EXPECT_EQ(Size(), 6);
}

TEST_F(CameraGuyTest, AFloatingEffectSwingsTheCameraAboutItsFraming) {
    const Handle<Node> rig = Build(R"({"name": "Rig", "children": [
        {"name": "Eye", "position": [0, 0, -10], "Camera": {}, "Framer": {}},
        {"name": "Float", "FloatingCameraEffect": {"Framer": "Eye"}}]})");
    float lowest = 0;
    float highest = 0;
    // Enough frames to pass both a low and a high point. The extremes also show that the swing
    // stays centred on 0: a drift would push one of them beyond 1.
    for (int frame = 0; frame < 400; ++frame) {
        RunFrames();
        lowest = std::min(lowest, rig->Find("Eye")->Position().y);
        highest = std::max(highest, rig->Find("Eye")->Position().y);
    }
    EXPECT_NEAR(lowest, -1, 0.01f);
    EXPECT_NEAR(highest, 1, 0.01f);
}

TEST(CameraEffects, BumpsOffsetsAndWavesFollowTheirCurves) {
    // The default bump peaks at half its time. The rise is eased, already at 0.75 halfway up, and
    // the fall is back to 0.5 halfway down.
    const BumpBehaviour bump;
    for (const auto [share, distance] :
         {std::pair(0.0f, 0.0f), {0.25f, 0.75f}, {0.5f, 1.0f}, {0.75f, 0.5f}, {1.0f, 0.0f}})
        EXPECT_NEAR(bump.Distance(share), distance, 1e-6f) << share;
    BumpBehaviour late;
    // With the peak at the very end the fall has no length, and the result there must still be the
    // full distance.
    late.m_bumpTime = 1;
    EXPECT_EQ(late.Distance(1), 1);

    // The expected values follow sin(m_period * x): m_period multiplies the input, so with pi the
    // crest is at 0.5 and the next zero at 1.
    const WaveFunctionFloat wave{.m_min = -1, .m_max = 1, .m_period = std::numbers::pi_v<float>};
    EXPECT_NEAR(wave.Apply(0), 0, 1e-6f);
    EXPECT_NEAR(wave.Apply(0.5f), 1, 1e-6f);
    EXPECT_NEAR(wave.Apply(1), 0, 1e-6f);
    // Without waves a sum is 0 and a product is 1, so neither changes what it is applied to.
    EXPECT_EQ(WaveFunctionUtils::Cumulate<float>({}, 3), 0);
    EXPECT_EQ(WaveFunctionUtils::CumulateMultiplicative({}, 3), 1);
}

TEST_F(CameraGuyTest, ARolledCameraProjectsTurnedPoints) {
    // After a quarter turn, world up appears as right on the screen. Camera size 5 spans 10 units
    // over 1920 pixels, so one unit is 192 pixels.
    _camera->SetAngle(90);
    const Handle<Camera> camera = _camera->GetComponent<Camera>();
    const Vec2 centre = camera->WorldToScreen({0, 0, 0});
    const Vec2 above = camera->WorldToScreen({0, 1, 0});
    EXPECT_NEAR(above.x - centre.x, 1920.0f / 10, 0.01f);
    EXPECT_NEAR(above.y - centre.y, 0, 0.01f);
    // Projecting back must undo the turn and return the point (0, 1).
    const Vec3 back = camera->ScreenToWorld(above);
    EXPECT_NEAR(back.x, 0, 1e-4f);
    EXPECT_NEAR(back.y, 1, 1e-4f);
}

}
}
