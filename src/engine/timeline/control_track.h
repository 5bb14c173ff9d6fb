#pragma once

#include "engine/timeline/playable_director.h"

namespace Pelagrin {

/// A clip that plays another director's timeline inside this one: the nested timeline takes the clip's local time,
/// plays while the clip plays (its markers fire), holds when this one pauses and stops when the clip ends.
class ControlPlayableAsset final : public PlayableAsset {
public:
    /// The director to drive, named per director of this timeline.
    ExposedReference<PlayableDirector> sourceGameObject;

    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    ClipCaps Caps() const override { return ClipCaps::ClipIn | ClipCaps::SpeedMultiplier; }

    FIELDS(Named("source", sourceGameObject));
};

/// Holds control clips; it binds nothing.
class ControlTrack final : public TimelineTrack {};

}
