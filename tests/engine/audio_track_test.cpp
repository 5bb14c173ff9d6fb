/*
 * A timeline four seconds long plays one audio clip, from 1 to 2.5 seconds, on the AudioSource of
 * a child node. Tests move it in quarter-second frames and ask the source whether it is playing.
 * Sound depends on three things together: the director is running, its time lies within the clip
 * and the track is not muted.
 */
#include "engine/engine.h"
#include "engine/timeline/audio_track.h"
#include "engine/timeline/playable_director.h"
#include "runtime/diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Pelagrin {
namespace {

class AudioTrackTest : public testing::Test {
protected:
    AudioTrackTest() {
        _root = Template::Parse(R"({"PlayableDirector": {"Timeline": {"length": 4, "tracks": [
            {"$type": "AudioTrack", "bind": "Radio", "clips": [{"start": 1, "duration": 1.5,
             "asset": {"$type": "AudioPlayableAsset", "clip": "story_lamp", "volume": 0.5}}]},
            {"bind": "Radio"}]}},
            "children": [{"name": "Radio", "AudioSource": {}}]})")
                    .Instantiate();
        _director = _root->GetComponent<PlayableDirector>();
        _radio = _root->Find("Radio")->GetComponent<AudioSource>();
    }
    ~AudioTrackTest() override {
        // Shutting down comes first so that errors reported on the way out are checked too.
        Engine::Shutdown();
        EXPECT_THAT(_errors.Errors(), testing::IsEmpty());
    }
    static void Run(float seconds) {
        for (int frame = 0; frame < RoundToInt(seconds * 4); ++frame)
            Engine::RunFrame(0.25f);
    }

    // Declared first so that it already records while the constructor builds the layout.
    Diagnostics::ErrorRecorder _errors;
    Handle<Node> _root;
    Handle<PlayableDirector> _director;
    Handle<AudioSource> _radio;
};

TEST_F(AudioTrackTest, AClipSoundsOnItsSourceWhileTheTimelinePlaysThroughIt) {
    _director->Play();
    Run(0.5f);
    EXPECT_FALSE(_radio->IsPlaying());
    Run(0.75f);
    ASSERT_TRUE(_radio->IsPlaying());
    EXPECT_EQ(_radio->Clip.Name(), "story_lamp");
    EXPECT_FLOAT_EQ(_radio->Volume(), 0.5f);
    _director->Pause();
    Run(0.25f);
    EXPECT_FALSE(_radio->IsPlaying()) << "a paused timeline is silent";
    // Stop rewinds to 0. Going on from 1.25 would put the next check at 2.5, the very end of the
    // clip.
    _director->Stop();
    _director->Play();
    Run(1.25f);
    ASSERT_TRUE(_radio->IsPlaying());
    // The time is now 2.75: past the clip, though the timeline itself still runs.
    Run(1.5f);
    EXPECT_FALSE(_radio->IsPlaying()) << "the clip has ended";
}

TEST_F(AudioTrackTest, ASkipAndAMutedTrackMakeNoSound) {
    _director->SetTime(1.25f);
    _director->Evaluate();
    // The director was never started, so this frame brings no sound although 1.25 lies inside the
    // clip.
    Run(0.25f);
    EXPECT_FALSE(_radio->IsPlaying()) << "a time that is set is shown, not heard";

    _director->Stop();
    const std::vector<Ref<TimelineTrack>> tracks = _director->GetTimeline()->OutputTracks();
    tracks[0]->Muted = true;
    _director->Play();
    Run(1.25f);
    EXPECT_FALSE(_radio->IsPlaying());
    tracks[0]->Muted = false;
    // At 1.5 the clip's start has long passed, so the source has to join in the middle.
    Run(0.25f);
    EXPECT_TRUE(_radio->IsPlaying()) << "unmuted inside its clip, it sounds again";
}

}
}
