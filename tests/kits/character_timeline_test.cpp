/*
 * Plays one six-second timeline on a scene built from JSON and checks what the bound character
 * does with it: where the walk leaves it, which emotion wins and what the skeleton shows. The
 * fixture builds the scene and runs a frame, and each test then calls Play itself. The waits of a
 * test add up from that call, so every expectation has to be read against the clip and marker
 * times in the JSON.
 */
#include "engine/timeline/playable_director.h"
#include "kits/storyteller/face_clips.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Components::Character {
namespace {

/// A scene of one character, Orrick, who walks from Door (0, 0) over a corner to Pier (4, 0) from 0.2 s to 5.2 s.
const char* const Scene = R"({"name": "Scene", "PlayableDirector": {"Timeline": {"length": 6, "tracks": [
        {"$type": "CharacterTrack", "bind": "Orrick", "m_overrideVertexAtStart": true, "m_startVertex": "Door",
         "clips": [{"start": 0.2, "duration": 5, "asset": {"$type": "WalkClip", "m_from": "Door", "m_to": "Pier"}}],
         "markers": [{"$type": "BlinkMarker", "time": 1.5}, {"$type": "BreathMarker", "time": 0.1, "m_breath": "deep"}]},
        {"$type": "CharacterTrack", "bind": "Orrick", "m_trackType": "Emotion", "clips": [
            {"start": 0, "duration": 1.2, "easeOut": 0.4, "asset": {"$type": "EmotionClip", "m_emotion": "happy"}},
            {"start": 1, "duration": 2, "easeIn": 0.4, "asset": {"$type": "EmotionClip", "m_emotion": "sad"}}]},
        {"$type": "CharacterTrack", "bind": "Orrick", "m_trackType": "Face", "clips": [
            {"start": 0, "duration": 2, "asset": {"$type": "LookDirectionClip", "m_target": [0, 1]}}]}]}},
    "children": [{"name": "Orrick",
        "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick", "skins": ["keeper"]},
        "CharacterComponent": {"m_dataAsset": "story/characters/orrick/orrick", "m_defaultPose": "stand",
            "m_railMeshAsset": {"$type": "RailMeshAsset", "m_data": {"m_edgeTypes": [],
                "m_vertices": [{"m_position": [0, 0, 0], "m_outgoingEdges": [{"m_destination": 1}]},
                               {"m_position": [2, 0.5, 0], "m_intermediate": true, "m_outgoingEdges": [{"m_destination": 2}]},
                               {"m_position": [4, 0, 0]}],
                "m_namedVertices": [{"m_name": "Door", "m_index": 0}, {"m_name": "Pier", "m_index": 2}]}}},
        "CharacterAnimator": {}, "CharacterNotificationReceiver": {}}]})";

class CharacterTimelineTest : public EngineFixture {
protected:
    CharacterTimelineTest() {
        _scene = Build(Scene);
        _director = _scene->GetComponent<PlayableDirector>();
        _character = _scene->Find("Orrick")->GetComponent<CharacterComponent>();
        RunFrames(1);
    }

    Vertex* At(const char* name) const { return _character->GetRailMesh()->FindVertex(name); }
    // An empty string stands for no current emotion, so tests can compare names without checking
    // for null.
    std::string Emotion() const { return _character->CurrentEmotion() ? _character->CurrentEmotion()->m_name : ""; }
    // Takes the caller's __LINE__, so that a failure in this shared check names the walk it
    // belongs to.
    void ExpectOnPier(int line) const {
        SCOPED_TRACE(line);
        EXPECT_EQ(_character->CurrentVertex, At("Pier"));
        EXPECT_NEAR(_character->GetNode().Position().x, 4, 1e-4);
        EXPECT_NEAR(_character->GetNode().Position().y, 0, 1e-4);
    }

    Handle<Node> _scene;
    Handle<PlayableDirector> _director;
    Handle<CharacterComponent> _character;
};

TEST_F(CharacterTimelineTest, AWalkEndsWhereItShouldWhenPlayedTwiceOrJumped) {
    _director->Play();
    Wait(1);
    EXPECT_GT(_character->GetNode().Position().x, 0.1f) << "under way";
    // 1 + 5.5 = 6.5 s lies past the length of 6, so the director has stopped by itself.
    Wait(5.5);
    EXPECT_EQ(_director->State(), PlayState::Stopped);
    ExpectOnPier(__LINE__);

    _director->Play();
    Wait(1);
    // The walk is 0.8 s into its 5 s here, about x 0.64 at an even pace; left over from the first
    // play, x would still be 4.
    EXPECT_LT(_character->GetNode().Position().x, 2) << "the walk starts again from Door";
    Wait(5.5);
    ExpectOnPier(__LINE__);

    _director->Play();
    Wait(1);
    // 5.5 s lies between the end of the walk at 5.2 and the end of the timeline at 6, so the jump
    // skips the rest of the clip while the director goes on playing.
    _director->SetTime(5.5f);
    Wait(0.1);
    ExpectOnPier(__LINE__);
}

TEST_F(CharacterTimelineTest, TheEmotionChangesWithItsClipAndTheEyesFollowTheLook) {
    const Vec3 pupil = _character->Animator().Skeleton().BonePosition("pupil_l");
    _director->Play();
    Wait(0.5);
    EXPECT_EQ(Emotion(), "happy");
    EXPECT_EQ(_character->CurrentBreath->m_name, "deep") << "the breath marker";
    // The walk has begun at 0.2 s, so the node's position is taken off to leave the pupil's own
    // offset.
    const Vec3 looking = _character->Animator().Skeleton().BonePosition("pupil_l") - _character->GetNode().Position();
    EXPECT_GT(looking.y, pupil.y + 0.02f) << "the look clip turns the eyes up";
    // At 1.2 s happy has eased out completely (0.8 to 1.2), while sad is halfway through its
    // ease-in (1 to 1.4).
    Wait(0.7);
    EXPECT_EQ(Emotion(), "sad") << "the later clip weighs more by now";
    // 1.6 s is just after the blink marker at 1.5.
    Wait(0.4);
    CharacterAnimator& animator = _character->Animator();
    EXPECT_EQ(animator.Skeleton().State().GetCurrent(animator.m_blinkTrackIndex)->Name(), "blink");
    // 3.6 s is past the end of sad at 3, though the timeline still runs.
    Wait(2);
    EXPECT_EQ(Emotion(), "") << "no clip under the play head";
}

}
}
