/*
 * Clips, animators, skeletons, particles and timelines are built from JSON layouts and driven in
 * fixed steps of a quarter second. Expected values are worked out by hand from the keys in each
 * layout, so keys, waits and numbers have to change together. Behaviours and events append to one
 * global journal, which shows their order and number. The fixture also fails a test that leaves an
 * error unread.
 */
#include "engine/clips/animation.h"
#include "engine/clips/animator.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/timeline/playable_director.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "runtime/diagnostics.h"
#include "runtime/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Pelagrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Global because the engine creates the journal classes from their type names, leaving a test no
// chance to hand them a list. The fixture empties it after each test.
std::vector<std::string> journal;

class JournalBehaviour : public StateBehaviour {
    void OnStateEnter(Animator&) override { journal.emplace_back("enter"); }
    void OnStateExit(Animator&) override { journal.emplace_back("exit"); }
};
REGISTER_TYPE(JournalBehaviour);

class JournalClip : public PlayableAsset {
    class Writer : public Playable {
        void OnPlay(const FrameData&) override { journal.emplace_back("play"); }
        void OnPause(const FrameData&) override { journal.emplace_back("pause"); }
        void ProcessFrame(const FrameData& frame) override {
            // An entry such as "Actor 0.25 0.5" holds the bound node, the time within the clip and
            // the weight.
            journal.push_back(fmt::format("{} {} {:.1f}", NodeOf(frame.Binding)->Name(), Time, frame.Weight));
        }
    };
    Ref<Playable> CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) override {
        return Make<Writer>();
    }
};
REGISTER_TYPE(JournalClip);

class AnimationTest : public testing::Test {
protected:
    ~AnimationTest() override {
        // A test that expects an error has to remove it with Take first.
        EXPECT_THAT(_errors.Errors(), IsEmpty());
        journal.clear();
        Engine::Shutdown();
    }

    template <class T>
    Handle<T> Build(std::string_view text) {
        _root = Template::Parse(text).Instantiate();
        return _root->GetComponentInChildren<T>();
    }
    static void Run(float seconds) {
        // Time is rounded to whole quarters, so Run(0.5f) is two frames. A quarter is exact in
        // binary, so the steps add up without drift.
        for (int frame = 0; frame < RoundToInt(seconds * 4); ++frame) {
            Engine::RunFrame(0.25f);
        }
    }
    float X(std::string_view path = "") const { return _root->Find(path)->LocalPosition().x; }

    Diagnostics::ErrorRecorder _errors;
    Handle<Node> _root;
};

TEST_F(AnimationTest, AClipMovesChildrenAndFieldsAndCallsOperations) {
    const auto animation = Build<Animation>(R"({"Canvas": {}, "Animation": {"Clips": {"show": {
        "tracks": {"Panel:scale": [[0, 0.5], [1, [1.5, 2.5]]], "Panel:alpha": [[0, 0], [1, 1]], "Dimmer?:alpha": 1,
                   "Icon:Image.fillAmount": [[0, 0], [1, 1, "InQuad"]], "Icon:Image.material.grey": 1},
        "events": [[0.6, "Icon:Node.SetActive", false]]}}},
        "children": [{"name": "Panel", "Image": {}, "children": [{"name": "Icon", "Image": {}}]}]})");
    const Task<> shown = animation->PlayAsync("show");
    const Handle<Node> panel = _root->Find("Panel");
    const auto icon = _root->Find("Icon")->GetComponent<Image>();
    // No frame has run yet: starting a clip applies its first keys at once. The layout gives Panel
    // no CanvasGroup, so the alpha track has brought one.
    EXPECT_EQ(panel->GetComponent<CanvasGroup>()->Alpha, 0);
    Run(0.5f);
    // Halfway, x is (0.5 + 1.5) / 2 = 1 and y is (0.5 + 2.5) / 2 = 1.5; the single number in the
    // first key counts for both axes. With InQuad the fill is 0.5 squared, 0.25. The question mark
    // lets the track for the absent Dimmer pass without an error.
    EXPECT_EQ(panel->LocalScale(), Vec3(1, 1.5f, 1));
    EXPECT_FLOAT_EQ(icon->FillAmount, 0.25f);
    EXPECT_EQ(icon->Material.Grey, 1);
    EXPECT_TRUE(icon->IsRunning() && !shown.IsDone());
    Run(0.5f);
    EXPECT_TRUE(!icon->IsRunning() && shown.IsDone() && !animation->IsPlaying());
}

TEST_F(AnimationTest, ClipsQueueCrossFadeAndReleaseTheirWaiters) {
    const auto animation = Build<Animation>(R"({"position": [0, 7], "Animation": {"Clips": {
        "out": {"tracks": {"x": [[0, 0], [0.5, 8]]}},
        "hold": {"length": 1, "loop": true, "tracks": {"x": 20}},
        "bob": {"loop": true, "tracks": {"offsetY": [[0, 0], [0.5, 2], [1, 0]]}}}}})");
    animation->Play("out");
    animation->PlayQueued("hold");
    Run(0.5f);
    EXPECT_TRUE(animation->IsPlaying("hold"));
    animation->CrossFade("out", 0.5f);
    Run(0.25f);
    // Halfway through the fade both clips weigh one half: "out" is at 4 and "hold" at 20, which
    // gives 12.
    EXPECT_FLOAT_EQ(X(), 12);

    const Task<> interrupted = animation->PlayAsync("bob");
    Run(0.5f);
    // "bob" loops, so its waiter is released only by this restart, and as a success rather than a
    // cancellation.
    animation->Play("bob");
    Run(0.5f);
    // The offset is added to the node's own 7, giving 7 + 2 = 9. Restarting at the peak does not
    // pile a second offset on top.
    EXPECT_FLOAT_EQ(_root->LocalPosition().y, 9);
    EXPECT_EQ(interrupted.Status(), TaskStatus::Succeeded);
    EXPECT_THROW(animation->Play("missing"), std::invalid_argument);

    const auto copy = Duplicate(_root)->GetComponent<Animation>();
    // Sampling sets the pose at a given time without playing: halfway through "out" is 4.
    copy->Sample("out", 0.25f);
    EXPECT_FLOAT_EQ(copy->GetNode().LocalPosition().x, 4);
}

TEST_F(AnimationTest, AnAnimatorFollowsTriggersFlagsAndClipEnds) {
    const auto animator = Build<Animator>(R"({"Animator": {"States": {
        "Hidden": {},
        "Show": {"Clip": {"tracks": {"x": [[0, 0], [0.5, 4]]}}, "Next": "Idle"},
        "Idle": {"On": {"Ready": "Pulse"}, "Behaviours": [{"$type": "JournalBehaviour"}]},
        "Pulse": {"Clip": {"loop": true, "tracks": {"x": [[0, 4], [0.5, 9], [1, 4]]}}, "On": {"!Ready": "Idle"}}}}})");
    animator->SetBool("Ready", true);
    Run(0.25f);
    // Hidden lists no transitions, so the flag alone moves nothing.
    EXPECT_EQ(animator->CurrentState(), "Hidden");
    animator->SetTrigger("Show");
    Run(1);
    // Show takes 0.5 seconds, Idle is left at once because Ready is already set, and Pulse peaks
    // 0.5 seconds later. The journal still proves that Idle was passed through.
    EXPECT_EQ(X(), 9);
    EXPECT_THAT(journal, ElementsAre("enter", "exit"));
    animator->SetBool("Ready", false);
    Run(0.25f);
    // Another quarter second of Pulse would have given 6.5, halfway from 9 to 4.
    EXPECT_EQ(X(), 4);
    _root->SetActive(false);
    _root->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Hidden");
}

TEST_F(AnimationTest, NodesDriveAndFollowBonesAcrossScaledParents) {
    const auto bird = Build<SkeletonAnimation>(R"({"position": [1, 0], "scale": 2, "SkeletonAnimation": {"Skeleton": {
        "bones": [{"name": "body"}, {"name": "target", "position": [50, 0]}],
        "animations": {"fly": {"tracks": {"body:toward.target": [[0, 0], [1, 1]]}}}}},
        "children": [{"name": "target", "SkeletonBone": {}},
                     {"name": "Trail", "SkeletonBone": {"Bone": "body", "Follow": true}}]})");
    // One skeleton unit is a hundredth of a node unit: 1 + 50 * 0.01 * 2 = 2.
    EXPECT_FLOAT_EQ(_root->Find("target")->Position().x, 2);
    _root->Find("target")->SetPosition(Vec2(5, 8));
    const Ref<TrackEntry> flight = bird->SetAnimation(0, "fly");
    const Task<> landed = flight->WaitCompleted();
    Run(0.5f);
    // Moving the target node moves its bone. The body starts at (1, 0) and is halfway towards (5,
    // 8), which is (3, 4), and Trail follows it there.
    EXPECT_NEAR(glm::distance(_root->Find("Trail")->Position(), Vec3(3, 4, 0)), 0, 1e-4f);
    _root->Destroy();
    Run(0.25f);
    // Destroying the owner ends the wait as abandoned, so a waiter can tell this from a finished
    // animation.
    EXPECT_EQ(landed.Status(), TaskStatus::Abandoned);
}

TEST_F(AnimationTest, ParticlesStopOnceTheirChildrenHaveRunOut) {
    const auto burst = Build<ParticleSystem>(R"({
        "ParticleSystem": {"Burst": 5, "Duration": 0.1, "Lifetime": 0.4, "StopAction": "Disable"},
        "children": [{"ParticleSystem": {"Burst": 1, "Duration": 0.1, "Lifetime": 1}}]})");
    burst->OnStopped.Subscribe(_root.Get(), [] { journal.emplace_back("stopped"); });
    for (int use = 0; use < 2; ++use) {
        // The stop action switched the node off at the end of the first round, so the second has
        // to switch it on again.
        _root->SetActive(true);
        burst->Play();
        Run(0.25f);
        EXPECT_EQ(burst->ParticleCount(), 5);
        Run(0.75f);
        // The parent's own particles are gone after 0.4 seconds, but the child's live for 1, and
        // until then the whole system counts as alive.
        EXPECT_TRUE(!burst->IsPlaying() && burst->IsAlive() && _root->IsActive());
        Run(0.5f);
        EXPECT_FALSE(_root->IsActive());
    }
    EXPECT_THAT(journal, ElementsAre("stopped", "stopped"));
}

TEST_F(AnimationTest, ASignalHoldsATimelineAtExactlyItsTime) {
    const auto director = Build<PlayableDirector>(R"({"PlayableDirector": {"Timeline": {
        "keys": {"x": [[0, 0], [1, 10]]},
        "signals": [[0.3, "PlayableDirector.Pause"], [0.4, "later"], [1, "last"]],
        "tracks": [{"$type": "ActivationTrack", "bind": "Plane", "clips": [{"start": 0.2, "duration": 0.5}]}]}},
        "children": [{"name": "Plane"}]})");
    director->OnSignal.Subscribe(_root.Get(), [](const AnimationEvent& signal) { journal.push_back(signal.Name); });
    director->OnStopped.Subscribe(_root.Get(), [] { journal.emplace_back("stopped"); });
    director->Play();
    // Play applies time 0 at once, and Plane's clip starts only at 0.2.
    EXPECT_FALSE(_root->Find("Plane")->IsActive());
    Run(2);
    // Frames fall on 0.25 and 0.5, yet the pause holds at 0.3, where x is 3 and not 5. Plane's
    // clip covers 0.2 to 0.7, so it is on.
    EXPECT_FLOAT_EQ(X(), 3);
    EXPECT_TRUE(_root->Find("Plane")->IsActive());
    director->Resume();
    Run(1);
    // Resuming does not fire the pause signal again, or the timeline could never get past it.
    EXPECT_THAT(journal, ElementsAre("PlayableDirector.Pause", "later", "last", "stopped"));
    EXPECT_EQ(director->Time(), 1);

    director->SetTime(0.5f);
    director->Evaluate();
    EXPECT_FLOAT_EQ(X(), 5);
    // Setting the time moves the pose but passes over signals silently.
    EXPECT_EQ(journal.size(), 4);
}

TEST_F(AnimationTest, ACustomClipGetsItsBindingTimeAndWeight) {
    Build<PlayableDirector>(R"({"PlayableDirector": {"PlayOnAwake": true, "Timeline": {"length": 2, "tracks": [
        {"bind": "Actor", "clips": [{"start": 0.5, "duration": 0.75, "easeIn": 0.5, "asset": {"$type": "JournalClip"}}]}]}},
        "children": [{"name": "Actor"}]})");
    Run(2);
    // Frames at 0.5, 0.75 and 1.0 give clip times 0, 0.25 and 0.5, and easing in over 0.5 seconds
    // gives weights 0, 0.5 and 1. At 1.25 the clip is already over, so that frame brings only the
    // pause.
    EXPECT_THAT(journal, ElementsAre("play", "Actor 0 0.0", "Actor 0.25 0.5", "Actor 0.5 1.0", "pause"));
}

TEST_F(AnimationTest, AMistakeInAFileNamesTheFileAndTheLine) {
    const Files::TemporaryFolder overlay;
    Files::WriteText(overlay.Path() / "bad.clip.json", "{\"tracks\": {\n\n\"Panel:scael\": 1}}");
    Assets::SetOverlay(overlay.Path());
    EXPECT_THAT([&] { Build<Animation>(R"({"Animation": {"Clips": {"show": "bad"}}})"); },
                testing::ThrowsMessage<JsonError>(
                    testing::AllOf(HasSubstr("bad.clip.json"), HasSubstr("scael"), HasSubstr("3"))));
    // Later loads must not look in the temporary folder, which is deleted when the test ends.
    Assets::SetOverlay({});

    Build<Animation>(R"({"Animation": {"Default": "a", "Clips": {"a": {"tracks": {"Nobody:x": 1}}}}})");
    // A track without its node is reported but does not throw.
    EXPECT_THAT(_errors.Take(), ElementsAre(HasSubstr("Nobody")));
}

}
}
