#pragma once

#include "engine/clips/animation_clip.h"
#include "engine/timeline/playable.h"

namespace Pelagrin {

class PlayableDirector;

/// What a clip of a custom kind holds. Each director that plays it makes a playable of its own from it.
class PlayableAsset : public virtual Object {
public:
    virtual Ref<Playable> CreatePlayable(PlayableDirector& director) = 0;
};

/// A moment on a track that the director announces. Derive from it to carry data.
class TimelineMarker : public virtual Object {
public:
    float Time = 0;

    FIELDS(Time);
};

/// On the bound node of a track, hears that track's markers.
class IMarkerReceiver : public virtual Object {
public:
    virtual void OnNotify(TimelineMarker& marker) = 0;
};

struct TimelineClip {
    float Start = 0;
    /// Without one, the length of `Clip`.
    std::optional<float> Duration;
    /// The times over which its weight rises and falls.
    float EaseIn = 0;
    float EaseOut = 0;
    AnimationClip Clip;
    Ref<PlayableAsset> Asset;

    float Length() const { return Duration.value_or(Clip.Length()); }
    float End() const { return Start + Length(); }
    float WeightAt(float time) const;

    FIELDS(Start, Duration, EaseIn, EaseOut, Clip, Asset);
};

/// Has one input for each clip of its track, and gives each its time and weight. Derive from it to blend them.
class TrackMixer : public Playable {
protected:
    const std::vector<TimelineClip>& Clips() const { return _clips; }
    void DriveInputs(const FrameData& frame) override;

private:
    friend class TimelineTrack;

    std::vector<TimelineClip> _clips;
};

/// A row of clips and markers that act on one bound object.
class TimelineTrack : public virtual Object {
public:
    std::string Name;
    /// The path of the bound node, from the director's.
    std::string Bind;
    bool Muted = false;
    std::vector<TimelineClip> Clips;
    std::vector<Ref<TimelineMarker>> Markers;

    Ref<TrackMixer> Build(PlayableDirector& director, float duration);
    float End() const;

    FIELDS(Name, Bind, Muted, Clips, Markers);

protected:
    virtual Ref<TrackMixer> CreateMixer(PlayableDirector& director);
};

/// Its node is active while a clip runs.
class ActivationTrack : public TimelineTrack {
protected:
    Ref<TrackMixer> CreateMixer(PlayableDirector& director) override;
};

/// Plays clips on its node, which holds their first and last frames before and between them.
class AnimationTrack : public TimelineTrack {
protected:
    Ref<TrackMixer> CreateMixer(PlayableDirector& director) override;
};

/// Tracks of keys that span a whole timeline.
struct TimelineKeys {
    AnimationClip Clip;
};

DECLARE_JSON_CONVERTER(TimelineKeys);
DECLARE_JSON_CONVERTER(AnimationEvent);

/// What a director plays: written in place, or a configuration asset of this type.
class Timeline : public virtual Object {
public:
    std::optional<float> Length;
    TimelineKeys Keys;
    std::vector<AnimationEvent> Signals;
    std::vector<Ref<TimelineTrack>> Tracks;

    /// `Length`, or else the end of its last key, signal, marker or clip.
    float Duration() const;

    FIELDS(Length, Keys, Signals, Tracks);
};

}
