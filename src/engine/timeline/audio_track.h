#pragma once

#include "engine/audio/audio_source.h"
#include "engine/timeline/timeline_track.h"

namespace Pelagrin {

/// A sound of a timeline: its clip plays on the track's audio source from the moment the timeline enters the clip, and
/// stops when it leaves it, pauses or stops. Only playback sounds: a skip or a set time is silent.
class AudioPlayableAsset final : public PlayableAsset {
public:
    AudioClip Clip;
    float Volume = 1;
    bool Loop = false;

    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    /// The sound's own length; a looping one lasts as long as its clip is made to.
    std::optional<float> NaturalDuration() const override;
    ClipCaps Caps() const override { return ClipCaps::ClipIn | ClipCaps::Looping; }

    FIELDS(Clip, Volume, Loop);
};

/// Plays its clips on the audio source of its bound node. Muted, it is silent: the director holds it paused.
class AudioTrack final : public TrackOf<AudioSource> {};

}
