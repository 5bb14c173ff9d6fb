/*
 * Builds nodes from JSON, lets engine time pass and checks what their skeleton, pooling, animator
 * and particle components have done by then. The skeleton tests share one builder, which gives
 * them the same bone, skins and timed events, and add their own components to it. RunFrames and
 * Wait move the time, so the place of an expectation between these calls matters.
 */
#include "core/utilities/skeleton_event_listener.h"
#include "engine/clips/animator.h"
#include "game/utilities/scene_object_pool.h"
#include "game/utilities/skeleton_helpers.h"
#include "runtime/preferences.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Utilities {
namespace {

class SceneHelpersTest : public EngineFixture {
protected:
    static Handle<Node> BuildSkeleton(const std::string& more) {
        // The text in more lands after a comma inside the outer object, so it must hold at least
        // one member and have no braces around the whole.
        return Build(R"({"SkeletonAnimation": {"Animation": "wave", "Loop": false, "Skeleton": {"folder": "ui/icons",
            "bones": [{"name": "hand", "position": [200, 100], "sprite": "coin"}],
            "skins": {"love": {"hand": "heart"}, "fame": {"hand": "star"}},
            "animations": {"wave": {"events": [[0.2, "step_left"], [0.3, "blink"], [0.5, "step_right"]]}}}}, )" +
                     more + "}");
    }
};

TEST_F(SceneHelpersTest, SkinsCombineAndATimelineChangesThem) {
    const Handle<Node> node = BuildSkeleton(R"("AddSkinSkeletonGraphic": {"skins": ["love"]},
        "PlayableDirector": {"PlayOnAwake": true, "Timeline": {"tracks": [{"$type": "ActivationTrack", "bind": ".",
            "clips": [{"start": 0, "duration": 9}],
            "markers": [{"$type": "ReplaceSkinMarker", "time": 0.5, "original": "love", "replacement": "fame"}]}]}})");
    const auto skins = node->GetComponent<AddSkinSkeletonGraphic>();
    auto shown = [&] { return node->GetComponent<SkeletonAnimation>()->GetSkeleton().PictureOf("hand").Name(); };

    // Here love is added a second time and removed once, and fame is not worn when it is replaced;
    // the hand must still show the heart.
    skins->AddSkin("love");
    skins->RemoveSkin("love");
    skins->ReplaceSkin("fame", "love");
    RunFrames();
    EXPECT_EQ(shown(), "ui/icons/heart");
    Wait(0.6);
    EXPECT_EQ(shown(), "ui/icons/star");
}

TEST_F(SceneHelpersTest, AFollowerIsFoundLaterAndKeepsItsOffsetWithoutDrifting) {
    BuildSkeleton(R"("AttachBoneFollower": {"targetGuid": "hat", "findOnAwake": true, "boneName": "hand",
        "skeletonRenderer": "."})");
    // Lets the follower wake while no node has the guid "hat" yet, so it has to go on looking.
    RunFrames(3);
    const Handle<Node> hat =
        Build(R"({"OffsetBoneFollower": {"guid": "hat", "offset": [0, 1, 5], "followZPosition": false}})");
    RunFrames(3);
    // The bone at (200, 100) lies at (2, 1) in the world. The offset adds 1 to y, and its z of 5
    // is left out because followZPosition is false. An offset added anew in each frame would end
    // higher.
    EXPECT_LT(glm::distance(hat->Position(), Vec3(2, 2, 0)), 0.001f);
}

TEST_F(SceneHelpersTest, ASkeletonFitsItsRectangleAndItsEventsAreFiltered) {
    const Handle<Node> node = BuildSkeleton(R"("size": [320, 800], "SkeletonGraphicRespectRectTransform": {})");
    const auto skeleton = node->GetComponent<SkeletonAnimation>();
    const auto listener = Make<SkeletonEventListener>(skeleton, EventFilters::ByPrefix("step"));
    std::string heard;
    listener->Event.Subscribe(node.Get(), [&](TrackEntry&, const AnimationEvent& event) { heard += event.Name + " "; });
    // Runs past the last event at 0.5; the animation does not loop, so each step is heard once.
    Wait(1);
    EXPECT_EQ(heard, "step_left step_right ");
    EXPECT_NEAR(skeleton->GetSkeleton().Bounds().Width, 320, 0.1f);
}

TEST_F(SceneHelpersTest, AFadedFootprintIsUsedAgain) {
    const auto pool = Make<SceneObjectPool>(
        "Footprints", Template::Parse(R"({"SpriteRenderer": {}, "PooledObject": {}, "LifespanFade": {}})"));
    const Handle<PooledObject> first = pool->Pull();
    first->GetComponent<LifespanFade>()->Fade(2);
    Wait(1.9);
    // After 1.9 of the 2 seconds the first footprint is still in use, so the pool has to hand out
    // another.
    EXPECT_NE(pool->Pull(), first);
    Wait(0.2);
    EXPECT_FALSE(first->GetNode().IsActive());
    EXPECT_EQ(pool->Pull(), first);
    EXPECT_TRUE(first->GetNode().IsActive());
}

TEST_F(SceneHelpersTest, AnIdleStateGoesOnAfterItsDelay) {
    const auto animator = Build(R"({"Animator": {"States": {"Blink": {}, "Rest": {"On": {"Again": "Blink"},
        "Behaviours": [{"$type": "AnimatorDelay", "triggerName": "Again"}]}}}})")
                              ->GetComponent<Animator>();
    animator->Play("Rest");
    // The JSON gives no time, so the behaviour's own delay applies; the test only fixes that it
    // ends between 1.9 and 5.1 seconds.
    Wait(1.9);
    EXPECT_EQ(animator->CurrentState(), "Rest");
    Wait(3.2);
    EXPECT_EQ(animator->CurrentState(), "Blink");
}

TEST_F(SceneHelpersTest, ParticlesThatWerePlayingAreRememberedSo) {
    const Handle<Node> node = Build(R"({"name": "Smoke", "ParticleSystem": {"Looping": true, "PlayOnAwake": false},
        "ParticleSystemRestore": {"particleSystems": ["."]}})");
    RunFrames(2);
    node->SetActive(false);
    // The key ends in the node's name, so nodes of the same name would share one stored value.
    EXPECT_EQ(Preferences::GetInt("_IsParticleSystemEnabled_Smoke"), 1);
}

}
}
