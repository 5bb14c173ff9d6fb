/*
 * Checks the timing of a speech bubble twice: as plain arithmetic on a clip's time, and in a scene
 * where a director plays a one-clip bubble track. In the scene the test advances time step by step
 * around the clip's start, its opening, its pause mark and its end. A receiver attached to the
 * graph's outputs gathers the reading pauses asked for on the way.
 */
#include "engine/timeline/playable_director.h"
#include "engine/timeline/playable_output.h"
#include "kits/bubbles/bubble_track.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Components::Bubbles {
namespace {

TEST(BubbleTime, OpensShowsAndClosesByTheClipsTime) {
    // With the default animations a 3 s bubble opens until 0.3, shows until 2.85 and then closes.
    // At 1 s it is 0.7 into the 2.55 s of display; at 2.925 it is 0.075 into the 0.15 s of
    // closing, which is half. Times before 0 or past the end give the opening stage at progress 0.
    const BubbleTiming timing{.m_duration = 3};
    struct Case {
        double time;
        BubbleAnimationStage stage;
        double progress;
    };
    const Case cases[] = {
        {-1, BubbleAnimationStage::OpenBubble, 0},         {0, BubbleAnimationStage::OpenBubble, 0},
        {0.15, BubbleAnimationStage::OpenBubble, 0.5},     {0.3, BubbleAnimationStage::OpenBubble, 1},
        {1, BubbleAnimationStage::Displaying, 0.7 / 2.55}, {2.925, BubbleAnimationStage::CloseBubble, 0.5},
        {3, BubbleAnimationStage::CloseBubble, 1},         {4, BubbleAnimationStage::OpenBubble, 0}};
    for (const Case& c : cases) {
        const BubbleAnimationTime at = GetCurrentBubbleTime(timing, c.time);
        EXPECT_EQ(at.stage, c.stage) << c.time;
        EXPECT_NEAR(at.Progress(), c.progress, 1e-6) << c.time;
    }
    // Shorter than its animations: the first range that holds the time wins.
    EXPECT_EQ(GetCurrentBubbleTime({.m_duration = 0.2}, 0.1).stage, BubbleAnimationStage::OpenBubble);
}

class Receiver final : public INotificationReceiver {
public:
    std::vector<double> Pauses;
    // Other notifications may arrive through the same outputs, so the cast picks out the reading
    // pauses.
    void OnNotify(Playable&, INotification& notification, Object*) override {
        if (auto* pause = dynamic_cast<BubblePauseNotification*>(&notification))
            Pauses.push_back(pause->pauseDuration);
    }
};

/// A bubble from 0.5 s to 2.5 s at Mira's head bone, with a reading pause 0.2 s before its end.
const char* const Scene = R"({"name": "Scene", "PlayableDirector": {"References": {"mira": "Mira"}, "Timeline": {
    "length": 3, "tracks": [{"$type": "BubbleTrack", "clips": [{"start": 0.5, "duration": 2, "asset": {
        "$type": "BubbleClip", "m_text": "Over here!", "m_anchor": {"m_parent": "mira", "m_boneName": "head"},
        "m_timing": {"m_duration": 2}, "m_pause": {"m_pauseToRead": true},
        "m_bubblePrefab": {"name": "Bubble", "BubbleComponent": {"m_bubbleRoot": "Root", "m_textMesh": "Root/Text"},
            "children": [{"name": "Root", "children": [{"name": "Text", "Text": {"size": 0.3}}]}]}}}]}]}},
    "children": [{"name": "Mira", "position": [2, 0, 0],
        "SkeletonAnimation": {"skeleton": "story/characters/mira/mira", "skins": ["raincoat"]}}]})";

class BubbleTrackTest : public EngineFixture {};

TEST_F(BubbleTrackTest, TheBubbleHangsAtTheBoneScalesWithTheClipAndAsksOnceForAReadingPause) {
    const Handle<Node> scene = Build(Scene);
    const Handle<PlayableDirector> director = scene->GetComponent<PlayableDirector>();
    RunFrames(1);
    // The outputs get a handle made from the raw pointer, so this local reference keeps the
    // receiver alive while the director plays.
    const Ref<Receiver> receiver = Make<Receiver>();
    for (const Ref<PlayableOutput>& output : director->Graph().Outputs())
        output->AddReceiver(Handle<INotificationReceiver>(receiver.Get()));
    director->Play();
    Wait(0.3);
    EXPECT_FALSE(scene->Find("Mira/Bubble")) << "not before its clip";
    // Now at about 0.7 s, which is 0.2 s into the clip and two thirds through the 0.3 s opening.
    // The wide tolerance allows for frame steps.
    Wait(0.4);
    const Handle<Node> bubble = scene->Find("Mira/Bubble");
    ASSERT_TRUE(bubble);
    const Handle<BubbleComponent> component = bubble->GetComponent<BubbleComponent>();
    EXPECT_NEAR(component->Visibility(), 0.65f, 0.1f) << "opening";
    EXPECT_EQ(component->m_textMesh->GetText(), "Over here!");
    const Vec3 head = scene->Find("Mira")->GetComponent<SkeletonAnimation>()->BonePosition("head");
    EXPECT_NEAR(bubble->Position().x, head.x, 1e-3);
    EXPECT_NEAR(bubble->Position().y, head.y, 1e-3);
    EXPECT_NEAR(scene->Find("Mira/Bubble/Root")->LocalPosition().y, 1, 1e-4) << "the anchor's offset";

    // The half second spent paused does not count towards the clip, so the times below go on from
    // 0.7 s.
    director->Pause();
    Wait(0.5);
    EXPECT_TRUE(bubble->IsActive()) << "a paused cutscene keeps it";
    director->Resume();
    // About 1.0 s: half a second into the clip, with the opening complete.
    Wait(0.3);
    EXPECT_EQ(component->Visibility(), 1);
    // About 2.4 s, between the pause mark at 2.3 and the clip's end at 2.5. Comparing the whole
    // list catches a second notification as well as a wrong duration.
    Wait(1.4);
    EXPECT_EQ(receiver->Pauses, std::vector<double>{2}) << "once, 0.2 s before the end";
    // About 2.8 s: the clip is over but the 3 s timeline is still running, so it is the clip's end
    // that hides the bubble.
    Wait(0.4);
    EXPECT_FALSE(bubble->IsActive()) << "gone with its clip";
}

}
}
