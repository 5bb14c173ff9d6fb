#pragma once

#include "engine/timeline/notification.h"
#include "engine/timeline/playable_asset.h"
#include "engine/timeline/timeline_marker.h"
#include "engine/timeline/timeline_track.h"
#include "engine/timeline/track_mixer.h"
#include "kits/storyteller/character_component.h"

namespace Pelagrin::Game::Components::Character {

ENUM(CharacterTrackType, Animation = 0, Speech = 1, Face = 2, Emotion = 3);

/// A character's part in a timeline, bound to its `CharacterComponent`. The type says what its clips do.
class CharacterTrack : public TrackOf<CharacterComponent> {
public:
    CharacterTrackType m_trackType = CharacterTrackType::Animation;
    /// Where the character stands when the timeline starts, if `m_overrideVertexAtStart`.
    std::string m_startVertex;
    bool m_overrideVertexAtStart = false;

    FIELDS_AFTER(TimelineTrack, m_trackType, m_startVertex, m_overrideVertexAtStart);

    /// The track that binds: this one, or the character track it is a sub-track of.
    Handle<CharacterComponent> GetBoundCharacter(PlayableDirector& director) const;

protected:
    Ref<TrackMixer> CreateMixer(PlayableGraph& graph, PlayableDirector& director) override;
};

class CharacterClipBase : public PlayableAsset {
public:
    float m_duration = 0;

    /// Given by the track when its graph is built.
    int TrackIndex = 0;
    Handle<CharacterComponent> Character;

    std::optional<float> NaturalDuration() const override;
    FIELDS(m_duration);
};

class AnimationClipBase : public CharacterClipBase {
public:
    bool m_overrideMixDuration = false;
    float m_mixDuration = 0;

    std::optional<float> MixDuration() const {
        return m_overrideMixDuration ? std::optional(m_mixDuration) : std::nullopt;
    }
    FIELDS_AFTER(CharacterClipBase, m_overrideMixDuration, m_mixDuration);
};

/// Plays one animation of the character's skeleton.
class ActionClip final : public AnimationClipBase {
public:
    std::string m_animation;
    bool m_flipX = false;

    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    ClipCaps Caps() const override { return static_cast<ClipCaps>(7); }
    FIELDS_AFTER(AnimationClipBase, m_animation, m_flipX);
};

/// Holds a pose of the character's definition.
class PoseClip final : public AnimationClipBase {
public:
    std::string m_pose;
    Facing m_facing = Facing::Any;
    bool m_ignoreClipTime = false;

    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    ClipCaps Caps() const override { return ClipCaps::SpeedMultiplier; }
    FIELDS_AFTER(AnimationClipBase, m_pose, m_facing, m_ignoreClipTime);
};

/// Walks from one named vertex to another; the walk always starts at `m_from`.
class WalkClip final : public AnimationClipBase {
public:
    std::string m_from;
    std::string m_to;
    bool m_ignoreClipTime = false;

    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    ClipCaps Caps() const override { return static_cast<ClipCaps>(6); }
    /// Throws, naming the rail mesh and the vertex, when a vertex is missing.
    std::shared_ptr<PathAnimation> BuildPathAnimation() const;
    FIELDS_AFTER(AnimationClipBase, m_from, m_to, m_ignoreClipTime);
};

/// Hands its behaviour to the character when its clip starts, and, with time control, drives the behaviour's time by
/// the clip's.
class CharacterControlPlayable final : public Playable {
public:
    CharacterControlPlayable(Handle<CharacterComponent> character, Ref<ControllableCharacterBehaviourBase> behaviour);

    static Ref<Playable> Create(Handle<CharacterComponent> character,
                                Ref<ControllableCharacterBehaviourBase> behaviour);

private:
    void OnPlay(const FrameData& frame) override;
    void OnPause(const FrameData& frame) override;
    void PrepareFrame(const FrameData& frame) override;

    Handle<CharacterComponent> _character;
    Ref<ControllableCharacterBehaviourBase> _behaviour;
    bool _started = false;
};

/// The animation track's mixer: puts the character on its start vertex at the first start of the graph.
class CharacterMixer final : public TrackMixer {
public:
    CharacterMixer(Handle<CharacterComponent> character, Vertex* startVertex)
        : _character(std::move(character)), _startVertex(startVertex) {}

private:
    void OnGraphStart() override;

    Handle<CharacterComponent> _character;
    Vertex* _startVertex;
    bool _hasStarted = false;
};

class CharacterMarkerBase : public TimelineMarker {
public:
    std::string NotificationId() const override { return "Character Marker"; }
    FIELDS_AFTER(TimelineMarker);
};

class BreathMarker final : public CharacterMarkerBase {
public:
    std::string m_breath;
    FIELDS_AFTER(CharacterMarkerBase, m_breath);
};

class BlinkMarker final : public CharacterMarkerBase {};
class RailMeshUpdateMarker final : public CharacterMarkerBase {};
class RailMeshStopUpdateMarker final : public CharacterMarkerBase {};

/// On the character's node: carries out the character markers of the tracks bound to it.
class CharacterNotificationReceiver final : public Component, public INotificationReceiver {
public:
    void OnNotify(Playable& origin, INotification& notification, Object* context) override;

private:
    Handle<CharacterComponent> _character;
};

}
