#pragma once

#include "engine/clips/animation_clip.h"
#include "engine/timeline/playable_asset.h"

namespace Pelagrin {

/// A span of a track. Its playable's local time starts at `ClipIn` and runs `Speed` times as fast as the timeline.
struct TimelineClip {
    std::string Name;
    float Start = 0;
    /// Without one, the asset's natural length, or that of `Clip`.
    std::optional<float> Duration;
    /// Local time at the clip's start: how much of its content is skipped.
    float ClipIn = 0;
    float Speed = 1;
    /// The times over which its weight rises and falls, for assets that blend.
    float EaseIn = 0;
    float EaseOut = 0;
    /// Keys for an animation track.
    AnimationClip Clip;
    /// What plays, for other tracks.
    Ref<PlayableAsset> Asset;

    float Length() const;
    float End() const { return Start + Length(); }
    /// The local time at a timeline time.
    float LocalTime(float timelineTime) const { return ClipIn + (timelineTime - Start) * Speed; }
    /// The local time at the clip's end.
    float LocalEnd() const { return ClipIn + Length() * Speed; }
    float WeightAt(float timelineTime) const;

    FIELDS(Name, Start, Duration, ClipIn, Speed, EaseIn, EaseOut, Clip, Asset);
};

}
