/*
 * Starts a clip's sound on the bound audio source when its playable begins to take part in
 * playback, and stops it when the playable ceases to.
 */
#include "engine/timeline/audio_track.h"

#include "engine/timeline/playable_graph.h"

namespace Pelagrin {

REGISTER_TYPE(AudioPlayableAsset);
REGISTER_TYPE(AudioTrack);

namespace {

class AudioClipPlayable final : public Playable {
public:
    AudioClip Clip;
    float Volume = 1;
    bool Loop = false;

private:
    void OnPlay(const FrameData& frame) override {
        const Handle<AudioSource> source = frame.Binding.As<AudioSource>();
        // A time that was set, rather than played to, makes no sound; nor does a way into the clip past its sound.
        if (!source || !Clip || !frame.IsPlayback() || (!Loop && Time >= Clip.Length()))
            return;
        source->Clip = Clip;
        source->SetVolume(Volume);
        source->SetLoop(Loop);
        source->Play();
        _playing = source;
    }

    void OnPause(const FrameData&) override {
        // The handle is cleared first, so a later pause without a new start does nothing. A source
        // that has since been given another clip is left alone, or this would cut off that sound.
        if (const Handle<AudioSource> source = std::exchange(_playing, nullptr); source && source->Clip == Clip)
            source->Stop();
    }

    // The source that was started, kept so that stopping doesn't depend on the binding of a later
    // frame. Null after a silent entry.
    Handle<AudioSource> _playing;
};

}

Ref<Playable> AudioPlayableAsset::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    const Ref<AudioClipPlayable> playable = Make<AudioClipPlayable>();
    playable->Clip = Clip;
    playable->Volume = Volume;
    playable->Loop = Loop;
    return playable;
}

std::optional<float> AudioPlayableAsset::NaturalDuration() const {
    return Clip && !Loop ? std::optional(Clip.Length()) : std::nullopt;
}

}
