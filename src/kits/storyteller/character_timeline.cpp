/*
 * Turns the clips of a character's timeline track into playables that steer the bound character.
 * Building the mixer comes first: it stores the character and a track index in every character
 * clip asset, and the clips need that character to create anything. Action, pose and walk clips
 * each wrap a behaviour in a control playable, which hands it to the character on play and can
 * drive its time until the clip ends. Markers take a separate path, through a receiver that acts
 * on the character directly.
 */
#include "kits/storyteller/character_timeline.h"

#include "core/logging/log.h"
#include "engine/timeline/playable_director.h"
#include "kits/bubbles/speech_timeline.h"
#include "kits/bubbles/speech_view.h"
#include "kits/storyteller/face_clips.h"

namespace Pelagrin::Game::Components::Character {

Handle<CharacterComponent> CharacterTrack::GetBoundCharacter(PlayableDirector& director) const {
    return director.GetBinding(*this).As<CharacterComponent>();
}

Ref<TrackMixer> CharacterTrack::CreateMixer(PlayableGraph&, PlayableDirector& director) {
    const Handle<CharacterComponent> character = GetBoundCharacter(director);
    for (const TimelineClip& clip : Clips) {
        if (const auto asset = clip.Asset.As<CharacterClipBase>()) {
            asset->Character = character;
            // Clips of the same name share the index of the first of them: "a", "b", "a" get 0, 1,
            // 0. The search cannot fail, because the clip itself is in the list.
            const auto first = std::ranges::find(Clips, clip.Name, &TimelineClip::Name);
            asset->TrackIndex = static_cast<int>(first - Clips.begin());
        }
    }
    switch (m_trackType) {
    case CharacterTrackType::Animation: {
        const std::shared_ptr<const RailMesh> mesh = character ? character->GetRailMesh() : nullptr;
        // The vertex is looked up just when the override is on and there is a rail mesh. A null
        // start is passed on to the mixer, which then leaves the character where it stands.
        Vertex* start = m_overrideVertexAtStart && mesh ? mesh->FindVertex(m_startVertex) : nullptr;
        if (m_overrideVertexAtStart && !start)
            Log::Story::Error("The character track \"{0}\" starts at \"{1}\", which its rail mesh lacks", Name,
                              m_startVertex);
        return Make<CharacterMixer>(character, start);
    }
    case CharacterTrackType::Face:
        return Make<FacePlayableMixer>(character);
    case CharacterTrackType::Emotion:
        return Make<EmotionPlayableMixer>(character);
    case CharacterTrackType::Speech:
        // Its clips are the character's lines, said in bubbles at its head.
        return Bubbles::Cutscene::MakeSpeechMixer(character ? Bubbles::SpeakerFor(*character) : nullptr, director);
    }
    // Reached when the stored type is none of the enum's values, since each case above returns.
    throw std::out_of_range("m_trackType");
}

// A duration of zero or less means that the clip has no natural length of its own.
std::optional<float> CharacterClipBase::NaturalDuration() const {
    return m_duration > 0 ? std::optional(m_duration) : std::nullopt;
}

Ref<Playable> ActionClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    if (!Character)
        return nullptr;
    return CharacterControlPlayable::Create(Character,
                                            Make<ActionBehaviour>(*Character, m_animation, m_flipX, MixDuration()));
}

Ref<Playable> PoseClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip& clip) {
    if (!Character || !Character->Data())
        return nullptr;
    // Null is allowed here so that an unknown pose ends in a logged error naming the clip, not in
    // an exception while the graph is built.
    const Pose* pose = Character->Data()->FindPose(m_pose, true);
    if (!pose) {
        Log::Story::Error("The pose clip \"{0}\" holds the pose \"{1}\", which {2} lacks", clip.Name, m_pose,
                          Character->GetNode().Name());
        return nullptr;
    }
    // The lookup returns a const pointer, yet this index is set at run time. It is not among the
    // pose's FIELDS, so it does not belong to the stored definition.
    const_cast<Pose*>(pose)->TrackIndex = TrackIndex;
    auto behaviour = Make<IdlePoseBehaviour>(*Character, pose, ToFlipX(m_facing), nullptr, MixDuration());
    behaviour->CanControlTime = !m_ignoreClipTime;
    return CharacterControlPlayable::Create(Character, behaviour);
}

// Character must be set before the call, as it is used unchecked. The error for a bad name is
// thrown before any path search; if both names are wrong, it reports m_from.
std::shared_ptr<PathAnimation> WalkClip::BuildPathAnimation() const {
    const std::shared_ptr<const RailMesh> mesh = Character->GetRailMesh();
    auto find = [&](const std::string& name) {
        Vertex* vertex = mesh ? mesh->FindVertex(name) : nullptr;
        if (!vertex) {
            const std::string meshName = Character->m_railMeshAsset ? Character->m_railMeshAsset->Name : "";
            throw std::invalid_argument(
                "Failed to build path animation: " + (meshName.empty() ? std::string("the rail mesh") : meshName) +
                " has no vertex named \"" + name + "\"");
        }
        return vertex;
    };
    Vertex* from = find(m_from);
    Vertex* to = find(m_to);
    return PathAnimationBuilder::BuildFromIdle(Character->Pathfinder().Search(from, to), *Character, MixDuration());
}

Ref<Playable> WalkClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip& clip) {
    if (!Character)
        return nullptr;
    // A missing vertex or a failed path search costs this clip alone: the error is logged and null
    // returned, so the exception does not leave the building of the graph.
    try {
        auto behaviour = Make<FollowPathBehaviour>(*Character, BuildPathAnimation());
        behaviour->CanControlTime = !m_ignoreClipTime;
        return CharacterControlPlayable::Create(Character, behaviour);
    } catch (const std::exception& error) {
        Log::Story::Error("The walk clip \"" + clip.Name + "\" does nothing", error);
        return nullptr;
    }
}

CharacterControlPlayable::CharacterControlPlayable(Handle<CharacterComponent> character,
                                                   Ref<ControllableCharacterBehaviourBase> behaviour)
    : _character(std::move(character)), _behaviour(std::move(behaviour)) {}

Ref<Playable> CharacterControlPlayable::Create(Handle<CharacterComponent> character,
                                               Ref<ControllableCharacterBehaviourBase> behaviour) {
    // An empty playable stands in for a missing behaviour. The other methods rely on this and use
    // _behaviour without a check.
    if (!behaviour)
        return Make<Playable>();
    return Make<CharacterControlPlayable>(std::move(character), std::move(behaviour));
}

void CharacterControlPlayable::OnPlay(const FrameData&) {
    if (_character)
        _character->SetBehaviour(_behaviour);
    // The order of the test matters: without time control _started stays false, and OnPause then
    // leaves the behaviour alone. With it, resuming after a pause inside the clip does not start
    // control a second time.
    if (_behaviour->CanControlTime && !std::exchange(_started, true))
        _behaviour->OnControlTimeStart();
}

void CharacterControlPlayable::PrepareFrame(const FrameData&) {
    if (_behaviour->CanControlTime)
        _behaviour->SetTime(Time);
}

void CharacterControlPlayable::OnPause(const FrameData& frame) {
    // A pause for any other cause keeps control, and with it _started, until the clip really ends.
    if (!_started || frame.Cause != PauseCause::ClipEnded)
        return;
    // Past its clip the behaviour runs on by its own clock, so a walk longer than its clip still arrives. A jump past
    // the clip puts it at its end at once: the walk stands on its destination however the time got there.
    if (frame.Jumped)
        _behaviour->SetTime(std::max({Time, Duration, _behaviour->ExitTime().value_or(0)}));
    else if (Time >= Duration)
        _behaviour->SetTime(Time);
    // The final time is set before control is given up. After a jump with Time 2, Duration 3 and
    // an exit time of 5, it is 5. Without a jump, a Time short of Duration sets nothing. Clearing
    // _started lets a later play take control again.
    _behaviour->OnControlTimeStop();
    _started = false;
}

void CharacterMixer::OnGraphStart() {
    // The exchange comes first, so the first start is used up even when there is no vertex or
    // character. Later starts do not pull the character back to its start vertex.
    if (std::exchange(_hasStarted, true) || !_startVertex || !_character)
        return;
    _character->CurrentVertex = _startVertex;
}

void CharacterNotificationReceiver::OnNotify(Playable&, INotification& notification, Object*) {
    // The component is looked up on the first notification and kept; while none is found, each
    // notification tries again. Notifications of other kinds fall through the chain of casts
    // without effect.
    if (!_character)
        _character = GetComponent<CharacterComponent>();
    if (!_character)
        return;
    if (const auto* breath = dynamic_cast<BreathMarker*>(&notification))
        _character->SetBreath(breath->m_breath);
    else if (dynamic_cast<BlinkMarker*>(&notification))
        _character->Blink();
    else if (dynamic_cast<RailMeshStopUpdateMarker*>(&notification))
        _character->UpdateFromRailMesh = false;
    else if (dynamic_cast<RailMeshUpdateMarker*>(&notification))
        _character->UpdateFromRailMesh = true;
}

REGISTER_TYPE(CharacterTrack);
REGISTER_TYPE(ActionClip);
REGISTER_TYPE(PoseClip);
REGISTER_TYPE(WalkClip);
REGISTER_TYPE(BreathMarker);
REGISTER_TYPE(BlinkMarker);
REGISTER_TYPE(RailMeshUpdateMarker);
REGISTER_TYPE(RailMeshStopUpdateMarker);
REGISTER_TYPE(CharacterNotificationReceiver);

}
