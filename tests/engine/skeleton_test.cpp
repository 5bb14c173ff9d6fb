/*
 * Plays skeletons read from JSON through an animation state and checks the bone places, pictures
 * and event order that result. The fixture builds one skeleton and one state on the same shared
 * data. Step carries a frame through them: the state advances, writes its pose into the skeleton,
 * and the skeleton then works out world places. Handlers on the state write to one log, which
 * tests compare as a whole to pin down order. Position keys are offsets from the setup pose, so
 * expected places start from a bone's setup position.
 */
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_reader.h"
#include "runtime/json.h"
#include "runtime/loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Pelagrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The mix of 0 lets one animation replace another at once unless an entry sets its own
// MixDuration. The wing hangs from the body and so moves and turns with it.
constexpr const char* Bird = R"({
    "folder": "test_bird", "mix": 0,
    "bones": [
        {"name": "body", "position": [10, 0], "sprite": "plain"},
        {"name": "wing", "parent": "body", "position": [0, 20], "sprite": "plain"},
        {"name": "target", "position": [110, 0]}],
    "skins": {"red": {"body": "red", "wing": "red"}, "blue_wing": {"wing": "blue"}},
    "animations": {
        "walk": {"tracks": {"body:x": [[0, 0], [1, 100]]}, "events": [[0, "first"], [0.5, "step"], [1, "last"]]},
        "lean": {"length": 1, "tracks": {"body:x": -100, "wing:sprite": "blue"}},
        "turn": {"tracks": {"body:rotation": [[0, 0], [1, 90]]}},
        "fly": {"tracks": {"body:toward.target": [[0, 0], [1, 1]], "body:y": [[0, 0], [0.5, 30], [1, 0]]}}}
})";

class SkeletonTest : public testing::Test {
protected:
    // Static because it initializes _data, before the skeleton and the state that are built from
    // it. The pictures are registered before the parse, since the reader rejects a sprite it
    // cannot find.
    static std::shared_ptr<const SkeletonData> Read(std::string_view text) {
        for (const char* name : {"test_bird/plain", "test_bird/red", "test_bird/blue"}) {
            Sprite::Description picture;
            picture.Name = name;
            Sprite::Register(Sprite(picture));
        }
        return ReadSkeleton(Json::Parse(text), "bird.json");
    }

    SkeletonTest() {
        _state.OnEvent.Subscribe(_owner.Get(),
                                 [this](TrackEntry&, const AnimationEvent& event) { _log.push_back(event.Name); });
        _state.OnComplete.Subscribe(_owner.Get(),
                                    [this](TrackEntry& entry) { _log.push_back("complete " + entry.Name()); });
        _state.OnEnd.Subscribe(_owner.Get(), [this](TrackEntry& entry) { _log.push_back("end " + entry.Name()); });
    }
    ~SkeletonTest() override { Loop::Reset(); }

    // Without the last call PlaceOf would read the places of the frame before. The pose is not put
    // back to setup first, so what an ended entry leaves behind stays visible.
    void Step(float seconds) {
        _state.Update(seconds);
        _state.Apply(_skeleton.Pose());
        _skeleton.UpdateWorldTransform();
    }
    Vec2 PlaceOf(std::string_view bone) { return _skeleton.FindBone(bone)->World.Origin; }

    std::shared_ptr<const SkeletonData> _data = Read(Bird);
    Skeleton _skeleton{_data};
    AnimationState _state{_data};
    Ref<Object> _owner = Make<Object>();
    std::vector<std::string> _log;
};

// At 1 s walk has moved the body from x 10 to 110 and turn has rotated it by 90 degrees. The
// wing's offset (0, 20) becomes (-20, 0), which puts it at (90, 0).
TEST_F(SkeletonTest, TracksLayerOverTheSetupPose) {
    _state.SetAnimation(0, "walk");
    _state.SetAnimation(1, "turn");
    Step(1);
    EXPECT_NEAR(glm::distance(PlaceOf("wing"), Vec2(90, 0)), 0, 1e-3f);

    // A higher track blends toward its value and does not add to the track below. Walk holds its
    // last offset of 100; a quarter of the way from there to -100 is 50, and 10 + 50 gives 60.
    _state.SetAnimation(1, "lean")->Alpha = 0.25f;
    Step(0.1f);
    EXPECT_FLOAT_EQ(PlaceOf("body").x, 60);
}

TEST_F(SkeletonTest, MixesBetweenEntriesAndOutToNothing) {
    _state.SetAnimation(0, "walk");
    Step(1);
    _log.clear();
    // After 0.125 of 0.5 s the mix is a quarter done: 100 + 0.25 * (-100 - 100) = 50. Walk still
    // contributes, so its end is reported once the mix has run out.
    _state.SetAnimation(0, "lean")->MixDuration = 0.5f;
    Step(0.125f);
    EXPECT_FLOAT_EQ(PlaceOf("body").x, 60);
    EXPECT_THAT(_log, ElementsAre());
    Step(0.5f);
    EXPECT_THAT(_log, ElementsAre("end walk"));
    EXPECT_EQ(_skeleton.PictureOf("wing").Name(), "test_bird/blue");

    _state.SetEmptyAnimation(0, 0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(PlaceOf("body").x, -40);
    Step(0.25f);
    EXPECT_FLOAT_EQ(PlaceOf("body").x, 10);
    EXPECT_FALSE(_state.GetCurrent(0));
}

// The single update spends 1 s on turn and hands the other 1.75 s to the queued walk, which makes
// one full loop and stops at 0.75, so x is 10 + 75. The loop's completion falls between the events
// of its two passes.
TEST_F(SkeletonTest, ALongFrameSkipsNoEventLoopOrQueuedEntry) {
    _state.SetAnimation(0, "turn");
    _state.AddAnimation(0, "walk", true);
    Step(2.75f);
    EXPECT_THAT(_log,
                ElementsAre("complete turn", "end turn", "first", "step", "last", "complete walk", "first", "step"));
    EXPECT_FLOAT_EQ(PlaceOf("body").x, 85);
}

// A completed entry stays on its track until something removes it, so the wait for its end lasts
// until ClearTrack. Waiting for an event that the animation lacks throws at the call.
TEST_F(SkeletonTest, CompletedAndEndedAreSeparateWaits) {
    const Ref<TrackEntry> walk = _state.SetAnimation(0, "walk");
    const Task<> step = walk->WaitEvent("step");
    const Task<> completed = walk->WaitCompleted();
    const Task<> ended = walk->WaitEnded();
    Step(0.6f);
    EXPECT_TRUE(step.IsDone() && !completed.IsDone());
    Step(5);
    EXPECT_TRUE(completed.IsDone() && !ended.IsDone());
    _state.ClearTrack(0);
    EXPECT_EQ(ended.Status(), TaskStatus::Succeeded);
    EXPECT_THROW(walk->WaitEvent("missing"), std::invalid_argument);
}

// TrackEnd is measured in track time, not animation time. At double speed the first step would
// reach 0.6, past the end of 0.5, so the animation stops at 0.25 + 0.5 = 0.75 and x is 10 + 75.
// Starting at 0.25 skips "first", and "last" is never reached.
TEST_F(SkeletonTest, ATrackEndEndsTheEntryAndLeavesItsPose) {
    const Ref<TrackEntry> walk = _state.SetAnimation(0, "walk");
    walk->AnimationStart = 0.25f;
    walk->TrackEnd = 0.5f;
    walk->TimeScale = 2;
    Step(0.3f);
    Step(1);
    EXPECT_THAT(_log, ElementsAre("step", "end walk"));
    EXPECT_FLOAT_EQ(PlaceOf("body").x, 85);
}

// The entry is replaced while its own completion is still being reported. Its end is still sent,
// once, and before walk's first event.
TEST_F(SkeletonTest, AHandlerMayReplaceTheEntryThatCalledIt) {
    _state.SetAnimation(0, "turn")->OnComplete.Subscribe(_owner.Get(), [this] { _state.SetAnimation(0, "walk"); });
    Step(1);
    Step(0.1f);
    EXPECT_THAT(_log, ElementsAre("complete turn", "end turn", "first"));
}

// Half way, the body is midway between (10, 0) and the pinned (210, 100), at (110, 50). The y
// track lifts it by 30 and the wing sits 20 higher, which gives (110, 100).
TEST_F(SkeletonTest, AFlightFollowsATargetThatCodeMoves) {
    _skeleton.FindBone("target")->Pin = Vec2(210, 100);
    _state.SetAnimation(0, "fly");
    Step(0.5f);
    EXPECT_EQ(PlaceOf("wing"), Vec2(110, 100));
    Step(0.5f);
    EXPECT_EQ(PlaceOf("body"), Vec2(210, 100));
}

TEST_F(SkeletonTest, LaterSkinsWinWhenMerged) {
    Skin merged = _data->GetSkin("red");
    merged.Add(_data->GetSkin("blue_wing"));
    _skeleton.SetSkin(merged);
    EXPECT_EQ(_skeleton.PictureOf("body").Name(), "test_bird/red");
    EXPECT_EQ(_skeleton.PictureOf("wing").Name(), "test_bird/blue");
}

// A path position is a fraction of the whole length, here 200. So 0.25 is 50 along the level first
// leg, and 0.75 is 150, half way up the second, where the heading is 90 degrees.
TEST_F(SkeletonTest, ABoneFollowsAPathThroughOthersAndTurnsAlongIt) {
    const auto data = Read(R"({"bones": [{"name": "a"}, {"name": "b", "position": [100, 0]},
        {"name": "c", "position": [100, 100]}, {"name": "tip"}],
        "paths": [{"bone": "tip", "through": ["a", "b", "c"], "turns": true}],
        "animations": {"slide": {"tracks": {"tip:path": [[0, 0], [1, 1]]}}}})");
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "slide")->TimeScale = 0;
    for (const auto& [time, place, angle] : {std::tuple{0.25f, Vec2(50, 0), 0.0f}, {0.75f, Vec2(100, 50), 90.0f}}) {
        state.GetCurrent(0)->TrackTime = time;
        state.Update(0);
        state.Apply(skeleton.Pose());
        skeleton.UpdateWorldTransform();
        EXPECT_NEAR(glm::distance(skeleton.FindBone("tip")->World.Origin, place), 0, 1e-3) << time;
        EXPECT_NEAR(skeleton.FindBone("tip")->WorldRotation(), angle, 1e-3) << time;
    }
}

/// A tail: its tip slides along an arc where code puts it, over what the animation says, and the tail hung from its
/// base turns to point at the tip wherever it goes; its own child turns with it.
TEST_F(SkeletonTest, CodeHoldsAPathsBoneWhereItSaysAndTheBonesAimingAtItFollow) {
    const auto data = Read(R"({"bones": [{"name": "base", "position": [0, 10]},
        {"name": "tail", "parent": "base"}, {"name": "spot", "parent": "tail", "position": [0, -50]},
        {"name": "left", "position": [-50, -40]}, {"name": "below", "position": [0, -40]},
        {"name": "right", "position": [50, -40]}, {"name": "tip"}],
        "paths": [{"name": "reach", "bone": "tip", "through": ["left", "below", "right"], "aiming": ["tail"]}],
        "animations": {"sway": {"tracks": {"tip:path": [[0, 0], [1, 1]]}}}})");
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "sway")->TimeScale = 0;
    // Going back to setup before Apply keeps one call from showing in the next. A position held
    // through SetPathPosition is not part of that pose and outlives the reset.
    const auto pose = [&](float animated) {
        state.GetCurrent(0)->TrackTime = animated;
        state.Update(0);
        skeleton.SetToSetupPose();
        state.Apply(skeleton.Pose());
        skeleton.UpdateWorldTransform();
    };
    const auto at = [&](std::string_view bone) { return skeleton.FindBone(bone)->World.Origin; };

    pose(0.25f);
    EXPECT_NEAR(glm::distance(at("tip"), Vec2(-25, -40)), 0, 1e-3) << "where the animation puts it";
    EXPECT_EQ(skeleton.PathPosition("reach"), 0.25f);
    ASSERT_TRUE(skeleton.SetPathPosition("reach", 0.75f));
    for (const float animated : {0.0f, 0.5f, 1.0f}) {
        pose(animated);
        EXPECT_NEAR(glm::distance(at("tip"), Vec2(25, -40)), 0, 1e-3) << "held by code over the track at " << animated;
        EXPECT_EQ(skeleton.PathPosition("reach"), 0.75f);
        const Vec2 down = glm::normalize(at("tip") - at("tail"));
        EXPECT_NEAR(glm::distance(glm::normalize(at("spot") - at("tail")), down), 0, 1e-3) << "the tail points at it";
        EXPECT_NEAR(glm::distance(at("spot"), at("tail")), 50, 1e-3) << "and keeps its length";
    }
    skeleton.SetPathPosition("reach", std::nullopt);
    pose(0);
    EXPECT_NEAR(glm::distance(at("tip"), Vec2(-50, -40)), 0, 1e-3) << "given back to the animation";
    EXPECT_FALSE(skeleton.SetPathPosition("nowhere", 0.5f));
    EXPECT_FALSE(skeleton.PathPosition("nowhere"));
}

// Leaving out a bone leaves out its whole branch, so the hat goes with the head. The head is
// centred at y 130 and spans 100 to 160, and its hat reaches 180. The body spans -20 to 20, and
// the hand beside it widens that to 35.
TEST_F(SkeletonTest, ABranchsBoundsHoldItsBonesPicturesAndLeaveOutTheBranchesNamed) {
    const auto data = Read(R"({"folder": "test_bird", "bones": [
        {"name": "root"},
        {"name": "shadow", "parent": "root", "sprite": "plain", "size": [80, 10]},
        {"name": "body", "parent": "root", "position": [0, 50], "sprite": "plain", "size": [40, 100]},
        {"name": "head", "parent": "body", "position": [0, 80], "sprite": "plain", "size": [60, 60]},
        {"name": "hat", "parent": "head", "position": [0, 40], "sprite": "plain", "size": [30, 20]},
        {"name": "hand", "parent": "body", "position": [30, 0], "sprite": "plain", "size": [10, 10]}]})");
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    const auto edges = [](const Rect& rect) { return std::vector<float>{rect.X, rect.Y, rect.Max().x, rect.Max().y}; };
    EXPECT_THAT(edges(skeleton.Bounds("head")), ElementsAre(-30, 100, 30, 180)) << "the head and its hat";
    EXPECT_THAT(edges(skeleton.Bounds("root", {"head", "shadow"})), ElementsAre(-20, 0, 35, 100))
        << "the body and its hand, under neither the head nor the shadow";
    EXPECT_EQ(edges(skeleton.Bounds("root")), edges(skeleton.Bounds()));
    EXPECT_TRUE(skeleton.Bounds("nowhere").IsEmpty());
}

TEST_F(SkeletonTest, EntriesTimedByHandOnManyTracksSendTheirEventsAndSayWhenTheyAreDisposed) {
    for (int track = 0; track < 16; ++track) {
        const Ref<TrackEntry> walk = _state.SetAnimation(track, "walk");
        walk->TimeScale = 0;
        // Events are sent for the span between the last animation time and the current one.
        // Starting it at 0.2 leaves "first" behind, and the move to 0.6 crosses "step" at 0.5.
        walk->SetAnimationLast(0.2f);
        walk->TrackTime = 0.6f;
    }
    Step(1);
    EXPECT_EQ(std::ranges::count(_log, "step"), 16) << "from 0.2 to 0.6 by hand, on every track";
    EXPECT_EQ(std::ranges::count(_log, "first"), 0);
    const Ref<TrackEntry> walk = _state.GetCurrent(15);

    bool disposed = false;
    walk->OnDisposed.Subscribe(_owner.Get(), [&] { disposed = true; });
    _state.SetAnimation(15, "turn");
    Step(0);
    EXPECT_TRUE(disposed);
}

// The state holds the shared animation itself, so keys replaced in place show in the next frame
// without another SetAnimation.
TEST_F(SkeletonTest, AnAnimationBuiltInCodeMayHaveItsKeysRewrittenEachFrame) {
    auto built = std::make_shared<SkeletalAnimation>();
    built->Name = "<built>";
    built->Channels.push_back({PoseIndex(*_data->FindBone("wing"), BoneChannel::Y), Curve({{0, 0}})});
    _state.SetAnimation(1, built, true);
    for (const float lift : {5.0f, 12.0f}) {
        built->Channels.front().Keys = Curve({{0, lift}});
        Step(1.0f / 60);
        EXPECT_FLOAT_EQ(PlaceOf("wing").y, 20 + lift);
    }
}

TEST_F(SkeletonTest, AWaitOnAReplacedEntryEndsAndFreesItsFrames) {
    // A coroutine's parameters live in its frame, so held stays alive as long as the frame does,
    // although the body never uses it.
    struct Waiter {
        static Task<> Wait(Ref<TrackEntry> entry, Ref<Object> held) { co_await entry->WaitCompleted(); }
    };
    const size_t before = Object::LiveCount();
    Task<> waiting = Waiter::Wait(_state.SetAnimation(0, "walk"), Make<Object>());
    EXPECT_EQ(Object::LiveCount(), before + 2);
    _state.SetAnimation(0, "turn");
    Step(1);
    Loop::RunFrame();
    EXPECT_EQ(Object::LiveCount(), before + 1) << "the replaced entry and the waiter's object are let go";
}

TEST_F(SkeletonTest, MistakesNameTheirLine) {
    // A path without a name goes by its bone's, which is why the second path, named "b", clashes
    // with the first.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "b", "colour": "#fff"}])", "colour"},
        {R"({"name": "b", "sprite": "nowhere"}])", "nowhere"},
        {R"({"name": "b", "parent": "c"}])", "\"c\""},
        {R"({"name": "b", "parent": "a", "toward": "b"}])", "toward"},
        {R"({"name": "b"}], "skins": {"s": {"c": "#fff"}})", "\"c\""},
        {R"({"name": "b"}], "animations": {"x": {"tracks": {"b:spin": 1}}})", "spin"},
        {R"({"name": "b"}], "animations": {"x": {"tracks": {"b:x": [[0, 1, "Fast"]]}}})", "Fast"},
        {R"({"name": "b"}], "paths": [{"bone": "b", "through": ["a"]}])", "two bones"},
        {R"({"name": "b"}, {"name": "c", "parent": "b"}], "paths": [{"bone": "c", "through": ["a", "a"], )"
         R"("aiming": ["b"]}])",
         "aim at one that it moves"},
        {R"({"name": "b"}, {"name": "c"}], "paths": [{"bone": "b", "through": ["a", "c"]}, )"
         R"({"name": "b", "bone": "c", "through": ["a", "a"]}])",
         "two paths named"},
        {R"({"name": "b"}], "animations": {"x": {"tracks": {"b:path": 1}}})", "no path"},
    };
    for (const auto& [rest, mention] : cases) {
        try {
            Read(std::string("{\"bones\": [{\"name\": \"a\"},\n") + rest + "}");
            ADD_FAILURE() << rest;
        } catch (const JsonError& error) {
            EXPECT_THAT(error.what(), HasSubstr(mention));
            EXPECT_EQ(error.Line(), 2) << rest;
        }
    }
}

}
}
