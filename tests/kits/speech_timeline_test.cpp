/*
 * Plays small cutscenes whose timelines hold speech clips and checks how the timeline and the
 * bubbles steer each other. A scene is built from JSON with a container that holds the speech
 * listener; the director then starts clips, the clips open bubbles in the shared speech system,
 * and an open bubble can hold the director at its clip's end. The tests tap through the fake
 * inputs and read the director's state and the fake views. A second fixture does the same for a
 * speaker that is a plain skeleton and checks its talking animation and its head position.
 */
#include "engine/skeleton/skeleton_animation.h"
#include "engine/timeline/playable_director.h"
#include "kits/bubbles/speech_timeline.h"
#include "kits/bubbles/speech_view.h"
#include "kits/storyteller/character_component.h"
#include "runtime/container.h"
#include "speech_fakes.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Components::Bubbles::Cutscene {
namespace {

using namespace Testing;

/// Orrick says "a" from 0.2 s to 0.5 s and the cutscene waits for it; Mira says "b" from 0.5 s, on her own track,
/// and her bubble closes with its clip at 0.8 s.
const char* const Scene = R"({"name": "Scene", "CutsceneSpeech": {},
    "PlayableDirector": {"Timeline": {"length": 2, "tracks": [
        {"$type": "CharacterTrack", "bind": "Orrick", "m_trackType": "Speech", "clips": [
            {"start": 0.2, "duration": 0.3, "asset": {"$type": "SpeechClip", "m_lineId": "a", "m_devText": "Ahoy there, Mira!"}}]},
        {"$type": "CharacterTrack", "bind": "Mira", "m_trackType": "Speech", "clips": [
            {"start": 0.5, "duration": 0.3, "asset": {"$type": "SpeechClip", "m_lineId": "b", "m_onClipEnd": "HaltSpeech",
             "m_devText": "Ahoy yourself, you old lamp keeper, and good morning to you."}}]}]}},
    "children": [
        {"name": "Orrick", "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick", "skins": ["keeper"]},
         "CharacterComponent": {"m_dataAsset": "story/characters/orrick/orrick", "m_defaultPose": "stand", "m_railMeshAsset": {"$type": "RailMeshAsset", "m_data": {"m_edgeTypes": [],
             "m_vertices": [{"m_position": [0, 0, 0]}, {"m_position": [2, 0, 0]}], "m_namedVertices": []}}},
         "CharacterAnimator": {}},
        {"name": "Mira", "position": [2, 0, 0], "SkeletonAnimation": {"skeleton": "story/characters/mira/mira", "skins": ["raincoat"]},
         "CharacterComponent": {"m_dataAsset": "story/characters/mira/mira", "m_defaultPose": "stand", "m_railMeshAsset": {"$type": "RailMeshAsset", "m_data": {"m_edgeTypes": [],
             "m_vertices": [{"m_position": [0, 0, 0]}, {"m_position": [2, 0, 0]}], "m_namedVertices": []}}},
         "CharacterAnimator": {}}]})";

class SpeechTimelineTest : public EngineFixture {
protected:
    // The listener is bound before the scene is built, so that the container can already supply
    // it, and one frame runs before a test starts the director.
    SpeechTimelineTest() {
        _container->BindInstance(_listener);
        _scene = Build(Scene, _container);
        _director = _scene->GetComponent<PlayableDirector>();
        RunFrames(1);
    }
    // The container is disposed in the body, while the system, the factory and the listener are
    // still alive; the members go only after it.
    ~SpeechTimelineTest() override { _container->Dispose(); }

    // Looks among the active bubbles, so null means that the line has not started yet or that its
    // bubble has already gone.
    Ref<ISpeechBubble> Bubble(const char* line) const {
        for (const Ref<ISpeechBubble>& bubble : _system->GetAllActiveBubbles())
            if (bubble->LineId() == line)
                return bubble;
        return nullptr;
    }

    // The order of these members matters: the system takes the factory and the listener takes the
    // system, and members are initialised in the order they are declared.
    Ref<FakeFactory> _factory = Make<FakeFactory>();
    Ref<SpeechSystem> _system = Make<SpeechSystem>(_factory, nullptr, Make<FakeSounds>());
    Ref<SpeechListener> _listener = Make<SpeechListener>(_system, nullptr);
    Ref<Container> _container = Container::CreateRoot();
    Handle<Node> _scene;
    Handle<PlayableDirector> _director;
};

TEST_F(SpeechTimelineTest, TheCutsceneWaitsAtThePauseClipsEndUntilTheBubbleIsClosedAndTheNextLineComesAfter) {
    _director->Play();
    // The clip of "a" starts at 0.2 s, so its bubble is 0.1 s old here.
    Wait(0.3);
    const Ref<ISpeechBubble> a = Bubble("a");
    ASSERT_TRUE(a);
    EXPECT_TRUE(_factory->Views[0]->Who) << "Orrick speaks it";
    // By now 0.8 s have passed, but the director stands at 0.5 s, the end of the clip of "a".
    Wait(0.5);
    EXPECT_EQ(_director->State(), PlayState::Paused) << "held at the end of a";
    EXPECT_NEAR(_director->Time(), 0.5f, 0.02f);
    EXPECT_FALSE(Bubble("b")) << "b waits for the pause";
    // "Ahoy there, Mira!" has 17 units and needs 0.1 + 0.51 s to be shown. This wait makes sure
    // that it is, so that the one tap below closes the bubble instead of completing the text.
    Wait(1);
    EXPECT_EQ(_director->State(), PlayState::Paused) << "no reading timeout";

    _factory->Inputs[0]->Tap();
    ASSERT_EQ(a->Status(), BubbleStatus::Disappearing) << "it was fully shown, so one tap closes it";
    // Gives the bubble time to disappear, after which the director goes on from where it was held.
    Wait(0.25);
    EXPECT_EQ(_director->State(), PlayState::Playing);
    Wait(0.1);
    const Ref<ISpeechBubble> b = Bubble("b");
    ASSERT_TRUE(b) << "b starts once the cutscene goes on";
    EXPECT_EQ(b->Status(), BubbleStatus::Speaking);
    // The line of "b" has 60 units and would speak for 1.8 s, while its clip lasts 0.3 s. The halt
    // thus comes in the middle of the text, and the view still ends up showing all of it.
    Wait(0.4);
    EXPECT_NE(b->Status(), BubbleStatus::Speaking) << "its clip's end closes it while it still speaks";
    EXPECT_EQ(_factory->Views[1]->Visible, 1);
    EXPECT_EQ(_director->State(), PlayState::Playing) << "a halting end does not wait";
    Wait(1);
    EXPECT_TRUE(_system->GetAllActiveBubbles().empty());
}

// No tap is given here. Were the director held at the end of "a", it would stay Paused for good,
// so reaching Stopped shows that nothing held it.
TEST_F(SpeechTimelineTest, WithSpeedUpOnBubblesCloseByThemselvesOnceShownAndTheCutsceneNeverWaits) {
    _system->SetAutomaticSkipping(true);
    _director->Play();
    Wait(1.1);
    EXPECT_TRUE(Bubble("b")) << "a went by itself once shown";
    // Comes to 2.7 s in all, more than the timeline's 2 s.
    Wait(1.6);
    EXPECT_EQ(_director->State(), PlayState::Stopped);
    EXPECT_TRUE(_system->GetAllActiveBubbles().empty());
    EXPECT_TRUE(_factory->Inputs[0]->Listens.size() <= 2u);
}

TEST_F(SpeechTimelineTest, AClosedBubbleDoesNotPauseTheCutscene) {
    _director->Play();
    // The bubble opened at 0.2 s and has finished appearing, so the first tap completes the text
    // and the second closes the bubble, both before the clip ends at 0.5 s.
    Wait(0.37);
    _factory->Inputs[0]->Tap();
    _factory->Inputs[0]->Tap();
    // Takes the time to 0.67 s, past the clip's end, where an open bubble would have paused the
    // director.
    Wait(0.3);
    EXPECT_EQ(_director->State(), PlayState::Playing);
}

}
}

namespace Pelagrin::Game::Components::Bubbles::Cutscene {
namespace {

TEST_F(SpeechTimelineTest, ALineWithoutTextIsNamedByTheContentCheckAndSkippedWithAnErrorAtRunTime) {
    // Stands in for the string table and knows the key "a" alone. The clip of "b" does carry a
    // development text, but the check still names it, so that text does not count as a
    // translation.
    const auto has = [](const std::string& key) { return key == "a"; };
    const std::vector<std::string> faults = FindSpeechWithoutText(*_director->GetTimeline(), has);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_THAT(faults[0], testing::HasSubstr("says \"b\", which the strings lack"));

    // At run time an empty line logs an error and shows an empty bubble; the scene goes on.
    const Ref<ISpeechBubble> bubble = _system->Say({.lineId = "empty"}, "t", {}).Result();
    // Taking the errors also empties the list, so a later call sees new ones only.
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("The line \"empty\" has no text")));
    // Covers the 0.1 s of appearing; with no text the bubble is then at once in Waiting, where it
    // stays until it is tapped or halted.
    Wait(0.2);
    EXPECT_EQ(bubble->Status(), BubbleStatus::Waiting) << "an empty line speaks for no time";
    bubble->Halt();
    _director->Play();
    // Longer than the whole timeline, so Paused here means held by the untapped "a" and not simply
    // still under way.
    Wait(3);
    EXPECT_EQ(_director->State(), PlayState::Paused) << "still waiting at a's end; the scene did not stop";
}

/// A parrot drawn as a skeleton, not a character, says "p" from 0.2 s: its beak works on track 15 while it speaks.
const char* const ParrotScene = R"({"name": "Scene", "CutsceneSpeech": {},
    "PlayableDirector": {"Timeline": {"length": 2, "tracks": [
        {"$type": "SpeechTrack", "bind": "Parrot", "clips": [
            {"start": 0.2, "duration": 0.6, "asset": {"$type": "SpeechClip", "m_lineId": "p", "m_onClipEnd": "HaltSpeech",
             "m_devText": "Pieces of eight!"}}]}]}},
    "children": [
        {"name": "Parrot", "position": [3, 1, 0],
         "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick", "skins": ["keeper"]},
         "SkeletonSpeaker": {"m_speakAnimation": "speech", "m_headBone": "head", "m_headOffset": [0, 0.5],
                             "m_headRadius": 0.8}}]})";

// The members and the disposal follow the same order as in the fixture above, for the same
// reasons.
class SkeletonSpeakerTest : public EngineFixture {
protected:
    SkeletonSpeakerTest() {
        _container->BindInstance(_listener);
        _scene = Build(ParrotScene, _container);
        RunFrames(1);
    }
    ~SkeletonSpeakerTest() override { _container->Dispose(); }

    // Gives an empty string both when the track has no entry and when its entry has no animation,
    // so a beak at rest reads the same either way.
    std::string Beak() const {
        const Ref<TrackEntry> entry = _scene->Find("Parrot")->GetComponent<SkeletonAnimation>()->State().GetCurrent(15);
        return entry && entry->Animation() ? entry->Name() : "";
    }

    Ref<FakeFactory> _factory = Make<FakeFactory>();
    Ref<SpeechSystem> _system = Make<SpeechSystem>(_factory, nullptr, Make<FakeSounds>());
    Ref<SpeechListener> _listener = Make<SpeechListener>(_system, nullptr);
    Ref<Container> _container = Container::CreateRoot();
    Handle<Node> _scene;
};

TEST_F(SkeletonSpeakerTest, ASkeletonThatIsNoCharacterTalksWhileItSpeaksAndItsBubbleAimsAboveItsHeadBone) {
    _scene->GetComponent<PlayableDirector>()->Play();
    Wait(0.3);
    ASSERT_EQ(_factory->Views.size(), 1u);
    const Ref<ISpeaker> parrot = _factory->Views[0]->Who;
    ASSERT_TRUE(parrot);
    const Vec3 head = _scene->Find("Parrot")->GetComponent<SkeletonAnimation>()->BonePosition("head");
    // The bubble's aim is the bone's position plus the offset from the scene, here 0.5 upwards.
    EXPECT_EQ(parrot->Head(), head + Vec3(0, 0.5f, 0));
    EXPECT_EQ(parrot->HeadSize(), 0.8f);
    // The parrot stands at y = 1, so a head that ignored the bone would be no higher than that.
    EXPECT_GT(head.y, 1) << "the head bone stands above the object's origin";
    EXPECT_EQ(Beak(), "speech");
    // "Pieces of eight!" has 16 units and speaks for 0.48 s, so the line is long over after this
    // wait.
    Wait(1.5);
    EXPECT_EQ(Beak(), "") << "the beak rests once the line is said";
    const auto speaker = _scene->Find("Parrot")->GetComponent<SkeletonSpeaker>();
    // Replaces the vertical offset and does not add to it: the head ends up 1.5 above the bone,
    // not 2.
    speaker->ChangeOffsetY(1.5f);
    EXPECT_EQ(parrot->Head(), head + Vec3(0, 1.5f, 0)) << "raised, as for a hat";
}

TEST_F(SkeletonSpeakerTest, ANewLineEndsTheOldOneWhoseLateEndLeavesTheNewOneTalking) {
    const auto parrot = _scene->Find("Parrot")->GetComponent<SkeletonSpeaker>();
    // Speak answers a scope that keeps the beak moving for as long as it is held. The second call
    // ends the first line, although its scope is still held here.
    SpeakingScope first = parrot->Speak(1);
    SpeakingScope second = parrot->Speak(2);
    ASSERT_TRUE(first && second);
    // The late release belongs to a line that is already over, so it must not clear the track that
    // the second line now uses.
    first.reset();
    RunFrames(2);
    EXPECT_EQ(Beak(), "speech");
    // The scale is the 2 given to the second Speak, which shows that the running animation is the
    // new line's.
    EXPECT_EQ(_scene->Find("Parrot")->GetComponent<SkeletonAnimation>()->State().GetCurrent(15)->TimeScale, 2);
    second.reset();
    // The beak is given a moment to come to rest instead of being checked at once.
    Wait(0.3);
    EXPECT_EQ(Beak(), "");

    // A speaker without the animation says its lines without moving.
    const Handle<Node> rock =
        Build(R"({"name": "Rock", "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick"},
        "SkeletonSpeaker": {"m_speakAnimation": "sing", "m_headBone": "nose"}})");
    // The skeleton has no animation of that name, so the scope is empty; callers must expect that
    // and say the line all the same.
    EXPECT_FALSE(rock->GetComponent<SkeletonSpeaker>()->Speak(1));
}

}
}
