#pragma once

#include "engine/clips/animation_clip.h"
#include "engine/timeline/timeline_track.h"

namespace Pelagrin {

/// Tracks of keys that span a whole timeline.
struct TimelineKeys {
    AnimationClip Clip;
};

DECLARE_JSON_CONVERTER(TimelineKeys);
DECLARE_JSON_CONVERTER(AnimationEvent);

/// What a director plays: written in place, or a configuration asset of this type (loaded on demand by a reference
/// manager, see engine/assets/timeline_references.h).
class Timeline : public virtual Object {
public:
    std::optional<float> Length;
    TimelineKeys Keys;
    std::vector<AnimationEvent> Signals;
    std::vector<Ref<TimelineTrack>> Tracks;

    /// `Length`, or else the end of its last key, signal, marker or clip.
    float Duration() const;
    /// Every track and, after each, its sub-tracks: the order in which bindings are counted.
    std::vector<Ref<TimelineTrack>> OutputTracks() const;

    FIELDS(Length, Keys, Signals, Tracks);
};

}
