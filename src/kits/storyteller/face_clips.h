/*
 * Declares the face and emotion clips of a character's timeline, the playables they create and the
 * two mixers that read them. Clips hold the stored settings and playables hold the running copy.
 * Face playables share one base through which the mixer asks for an expression and a timing,
 * whereas emotion playables carry just a name and are read by a mixer of their own.
 */
#pragma once

#include "engine/timeline/exposed_reference.h"
#include "kits/storyteller/character_timeline.h"

namespace Pelagrin::Game::Components::Character {

/// A clip's part in the face: its expression, and how fast the face moves to it.
class FacePlayableBase : public Playable {
public:
    // Blank by default, so a playable that does not override this has no say over the eyes or
    // eyelids.
    virtual FacialExpression GetExpression(CharacterComponent& character) { return {}; }
    // An empty result means that the clip asks for no particular speed.
    virtual std::optional<SmoothExpressionTiming> CustomTiming() const { return std::nullopt; }
};

/// What a facial-expression clip sets, and which parts of the face it leaves alone.
struct FacialExpressionSettings {
    // As it stands, a new clip steers the eyes alone. The values below matter only while their
    // flag is set, so an elevation of 0.5 does nothing until its eyelid is controlled.
    bool m_controlEyes = true;
    Vec2 m_eyesFocus{0, 0};
    bool m_controlUpperEyelids = false;
    float m_upperEyelidsElevation = 0.5f;
    bool m_controlLowerEyelids = false;
    float m_lowerEyelidsElevation = 0.5f;
    FIELDS(m_controlEyes, m_eyesFocus, m_controlUpperEyelids, m_upperEyelidsElevation, m_controlLowerEyelids,
           m_lowerEyelidsElevation);

    FacialExpression ToExpression() const;
};

class FacialExpressionPlayableBehaviour final : public FacePlayableBase {
public:
    explicit FacialExpressionPlayableBehaviour(FacialExpressionSettings face) : Face(face) {}

    FacialExpressionSettings Face;
    // Filled in by the clip after construction, and left empty unless the clip overrides the
    // timing.
    std::optional<SmoothExpressionTiming> m_timing;

    FacialExpression GetExpression(CharacterComponent&) override { return Face.ToExpression(); }
    std::optional<SmoothExpressionTiming> CustomTiming() const override { return m_timing; }
};

// The direction is fixed at creation and used as it is, without conversion through the character.
class LookDirectionPlayable final : public FacePlayableBase {
public:
    explicit LookDirectionPlayable(Vec2 direction) : _direction(direction) {}
    FacialExpression GetExpression(CharacterComponent&) override { return {{}, {}, {_direction, 1}}; }

private:
    Vec2 _direction;
};

class LookPositionPlayable final : public FacePlayableBase {
public:
    // A point on the plane z = 0. It is turned into a look direction on each request, so the gaze
    // keeps to the point while the character moves.
    Vec2 m_worldPosition{0, 0};
    FIELDS(m_worldPosition);
    FacialExpression GetExpression(CharacterComponent& character) override;
};

// Reads the target's position on each request, so the eyes follow a moving object.
class LookTransformPlayable final : public FacePlayableBase {
public:
    explicit LookTransformPlayable(Handle<Node> target) : _target(std::move(target)) {}
    FacialExpression GetExpression(CharacterComponent& character) override;

private:
    Handle<Node> _target;
};

class EmotionPlayable final : public Playable {
public:
    // The mixer passes this on unchanged, so a winning playable with no name clears the choice
    // just as having no clip does.
    std::optional<std::string> Emotion;
};

/// Sets the eyes and eyelids from the first two clips that weigh anything, cross-faded.
class FacePlayableMixer final : public TrackMixer {
public:
    explicit FacePlayableMixer(Handle<CharacterComponent> character) : Character(std::move(character)) {}
    Handle<CharacterComponent> Character;

private:
    void ProcessFrame(const FrameData& frame) override;
};

/// Sets the emotion of the clip that weighs most; emotions switch, they do not blend.
class EmotionPlayableMixer final : public TrackMixer {
public:
    explicit EmotionPlayableMixer(Handle<CharacterComponent> character) : _character(std::move(character)) {}

private:
    void ProcessFrame(const FrameData& frame) override;

    Handle<CharacterComponent> _character;
};

class EmotionClip final : public CharacterClipBase {
public:
    // Copied into the playable at creation; a later change here does not reach a playable that
    // already exists.
    std::string m_emotion;
    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    // Overlaps may blend although emotions do not: the mixer compares the weights, and the switch
    // comes once the later clip outweighs the earlier one.
    ClipCaps Caps() const override { return ClipCaps::Blending; }
    FIELDS_AFTER(CharacterClipBase, m_emotion);
};

class FacialExpressionClip final : public CharacterClipBase {
public:
    FacialExpressionSettings m_face;
    // While this is false, m_timing is kept but not used.
    bool m_overrideTiming = false;
    SmoothExpressionTiming m_timing;
    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    ClipCaps Caps() const override { return ClipCaps::Blending; }
    FIELDS_AFTER(CharacterClipBase, m_face, m_overrideTiming, m_timing);
};

class LookClipBase : public CharacterClipBase {
public:
    ClipCaps Caps() const override { return ClipCaps::Blending; }
};

class LookDirectionClip final : public LookClipBase {
public:
    Vec2 m_target{1, 0};
    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    // LookClipBase has no fields of its own, so the list goes on from CharacterClipBase.
    FIELDS_AFTER(CharacterClipBase, m_target);
};

class LookPositionClip final : public LookClipBase {
public:
    Vec2 m_worldPosition{0, 0};
    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    FIELDS_AFTER(CharacterClipBase, m_worldPosition);
};

/// Looks at a scene object that the director's references name.
class LookTransformClip final : public LookClipBase {
public:
    // Holds a reference rather than the node itself, because the director supplies the object when
    // the playable is created.
    ExposedReference<Node> m_target;
    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    FIELDS_AFTER(CharacterClipBase, m_target);
};

}
