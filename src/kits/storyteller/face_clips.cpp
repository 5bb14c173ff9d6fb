/*
 * Turns timeline clips into what a character's eyes, eyelids and emotion do. A clip copies its
 * settings into a new playable; as frames are processed, the face mixer asks its inputs for
 * expressions, blends at most two and hands the result, with its timing, to the character's
 * animator. The emotion mixer works apart from this and passes on one name or none.
 */
#include "kits/storyteller/face_clips.h"

#include "engine/timeline/playable_director.h"
#include "engine/timeline/playable_graph.h"

namespace Pelagrin::Game::Components::Character {

FacialExpression FacialExpressionSettings::ToExpression() const {
    // Parts whose flag is off stay blank; controlled parts get weight 1 here, and the mixer
    // applies the clip's own weight afterwards.
    FacialExpression expression;
    if (m_controlEyes)
        expression.m_eyesFocus = {m_eyesFocus, 1};
    if (m_controlUpperEyelids)
        expression.upperEyelidsElevation = {m_upperEyelidsElevation, 1};
    if (m_controlLowerEyelids)
        expression.lowerEyelidsElevation = {m_lowerEyelidsElevation, 1};
    return expression;
}

FacialExpression LookPositionPlayable::GetExpression(CharacterComponent& character) {
    return {{}, {}, {character.ConvertToLookDirection(Vec3(m_worldPosition, 0)), 1}};
}

FacialExpression LookTransformPlayable::GetExpression(CharacterComponent& character) {
    // The target is tested on each call, so a handle that has become empty gives a blank
    // expression.
    if (!_target)
        return {};
    return {{}, {}, {character.ConvertToLookDirection(_target->Position()), 1}};
}

void FacePlayableMixer::ProcessFrame(const FrameData& frame) {
    if (!Character || !Character->Data())
        return;
    Playable* first = nullptr;
    Playable* second = nullptr;
    for (const Ref<Playable>& input : Inputs()) {
        if (input->Weight <= 0 || !input->IsRunByParent())
            continue;
        (first ? second : first) = input.Get();
        // Two inputs are enough for a cross-fade; a third running at the same time is ignored.
        if (second)
            break;
    }
    auto face = [](Playable* input) { return dynamic_cast<FacePlayableBase*>(input); };
    auto expressionOf = [&](Playable* input) {
        // An input of another kind still holds its place but counts as blank, as a look clip
        // without a target does.
        FacePlayableBase* behaviour = face(input);
        return behaviour ? behaviour->GetExpression(*Character) : FacialExpression{};
    };
    FacialExpression expression;
    std::optional<SmoothExpressionTiming> timing;
    if (first && second) {
        // Only the second weight is the blend factor: with 0.3 and 0.7 the face is 0.7 of the way
        // from first to second.
        expression = FacialExpression::Lerp(expressionOf(first), expressionOf(second), second->Weight);
        timing = face(second) ? face(second)->CustomTiming() : std::nullopt;
    } else if (first) {
        // A lone clip at weight 0.25 goes 0.25 of the way from blank to its expression.
        expression = FacialExpression::Lerp({}, expressionOf(first), first->Weight);
        timing = face(first) ? face(first)->CustomTiming() : std::nullopt;
    }
    CharacterAnimator& animator = Character->Animator();
    animator.SetExpression(expression, timing);
    // Outside playback or after a jump the face must show this moment's pose, not ease towards it.
    if (!frame.IsPlayback() || frame.Jumped)
        animator.FinishTransitions();
}

void EmotionPlayableMixer::ProcessFrame(const FrameData&) {
    if (!_character || !_character->Data())
        return;
    std::optional<std::string> best;
    float weight = 0;
    for (const Ref<Playable>& input : Inputs()) {
        // The strict comparison starts from 0, so weightless clips never win, and of two clips at
        // 0.5 the earlier input stays chosen.
        if (!input->IsRunByParent() || input->Weight <= weight)
            continue;
        if (const auto emotion = input.As<EmotionPlayable>()) {
            best = emotion->Emotion;
            weight = input->Weight;
        }
    }
    _character->SetEmotion(best);
}

Ref<Playable> EmotionClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    auto playable = Make<EmotionPlayable>();
    playable->Emotion = m_emotion;
    return playable;
}

Ref<Playable> FacialExpressionClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    auto playable = Make<FacialExpressionPlayableBehaviour>(m_face);
    playable->m_timing = m_overrideTiming ? std::optional(m_timing) : std::nullopt;
    return playable;
}

Ref<Playable> LookDirectionClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    return Make<LookDirectionPlayable>(m_target);
}

Ref<Playable> LookPositionClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    auto playable = Make<LookPositionPlayable>();
    playable->m_worldPosition = m_worldPosition;
    return playable;
}

Ref<Playable> LookTransformClip::CreatePlayable(PlayableGraph&, PlayableDirector& director, const TimelineClip&) {
    // Resolved when the playable is made; without a target, a plain playable stands in and the
    // mixer reads it as blank.
    const Handle<Node> target = m_target.Resolve(&director);
    if (!target)
        return Make<Playable>();
    return Make<LookTransformPlayable>(target);
}

REGISTER_TYPE(EmotionClip);
REGISTER_TYPE(FacialExpressionClip);
REGISTER_TYPE(LookDirectionClip);
REGISTER_TYPE(LookPositionClip);
REGISTER_TYPE(LookTransformClip);

}
