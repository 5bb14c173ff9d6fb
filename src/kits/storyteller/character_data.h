#pragma once

#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "kits/storyteller/walk_style.h"

#include <glm/mat4x4.hpp>

namespace Pelagrin::Game::Components::Character {

ENUM(Facing, Left = 0, Any = 1, Right = 2);

/// Left mirrors the skeleton, Right does not, Any keeps the current flip. Rigs face right unflipped.
std::optional<bool> ToFlipX(Facing facing);

struct BodyPart {
    std::string m_bone;
    Vec2 m_offset{0, 0};
    float m_rotation = 0;
    FIELDS(m_bone, m_offset, m_rotation);

    const std::string& Bone() const { return m_bone; }
    ::Pelagrin::Bone* FindBone(SkeletonAnimation& skeleton) const;
    /// In world space; the zero matrix without a bone. Its z scale is 0.
    glm::mat4 GetMatrix(SkeletonAnimation* skeleton) const;
    glm::mat4 GetMatrix(SkeletonAnimation* skeleton, ::Pelagrin::Bone* bone) const;
};

struct Head : BodyPart {
    float m_radius = 1;
    FIELDS_AFTER(BodyPart, m_radius);
};

struct LookTemplate {
    std::string m_animation;
    Vec2 m_direction{1, 0};
    FIELDS(m_animation, m_direction);
};

struct Eyelid {
    std::string m_bone;
    Vec2 m_offset{0, 0};
    float m_rotation = 0;
    float m_elevationMagnitude = 0;
    FIELDS(m_bone, m_offset, m_rotation, m_elevationMagnitude);

    /// The bone's local place for an elevation from 0 to 1.
    Vec2 GetPosition(float elevation) const;
};

struct Look;

struct Eyes : BodyPart {
    std::string m_blink;
    std::string m_centerAnimation;
    std::vector<LookTemplate> m_looks;
    std::vector<Eyelid> m_eyelids;
    FIELDS_AFTER(BodyPart, m_blink, m_centerAnimation, m_looks, m_eyelids);

    Look FindLook(Vec2 direction) const;
    bool IsValid() const;
};

struct Mouth : BodyPart {
    FIELDS_AFTER(BodyPart);
};

struct Foot : BodyPart {
    std::string m_stepEvent;
    Sprite m_footprint;
    FIELDS_AFTER(BodyPart, m_stepEvent, m_footprint);
};

struct Speech {
    std::string m_animation;
    FIELDS(m_animation);
};

struct Pose {
    std::string m_name = "New Pose";
    std::string m_start;
    std::string m_loop;
    FIELDS(m_name, m_start, m_loop);

    /// Written by the timeline's pose clip.
    int TrackIndex = 0;
};

struct Breath {
    std::string m_name = "New Breath";
    std::string m_animation;
    FIELDS(m_name, m_animation);
};

struct Emotion {
    NESTED_ENUM(StartType, StartAnimation = 0, Mix = 1);

    std::string m_name;
    std::string m_animation;
    StartType m_start = StartType::Mix;
    float m_mixDuration = 0.2f;
    std::string m_startAnimation;
    FIELDS(m_name, m_animation, m_start, m_mixDuration, m_startAnimation);
};

/// A character's definition: its skeleton, body parts, poses, breaths, gaits and emotions.
struct CharacterData {
    SkeletonAsset m_skeletonDataAsset;
    std::string m_rootBone = "root";
    Head m_head;
    Eyes m_eyes;
    Mouth m_mouth;
    Speech m_speech;
    std::vector<Foot> m_feet;
    std::vector<Pose> m_poses;
    std::vector<Breath> m_breaths;
    std::vector<Gait> m_gaits;
    std::vector<Emotion> m_emotions;
    std::string m_exhaleEvent = "exhale";
    FIELDS(m_skeletonDataAsset, m_rootBone, m_head, m_eyes, m_mouth, m_speech, m_feet, m_poses, m_breaths, m_gaits,
           m_emotions, m_exhaleEvent);

    const std::shared_ptr<const SkeletonData>& Skeleton() const { return m_skeletonDataAsset.Data; }
    bool HasExhaleEvents() const;

    /// With `allowNull` false a missing name throws "CharacterData has no pose with name "…"".
    const Pose* FindPose(const std::optional<std::string>& name, bool allowNull) const;
    const Breath* FindBreath(const std::optional<std::string>& name, bool allowNull) const;
    const Emotion* FindEmotion(const std::optional<std::string>& name, bool allowNull) const;
    /// No name gives the first gait; an unknown one gives it with a warning.
    const Gait* FindGait(const std::optional<std::string>& name, bool allowNull) const;
    WalkStyle FindWalk(const std::optional<std::string>& gait, Vec2 direction) const;
    int FindRootMotionBoneIndex() const;

    /// Names of bones and animations that the skeleton lacks, each with the field that names it.
    std::vector<std::string> FindMissingNames() const;

private:
    const Gait* DefaultGait(bool allowNull) const;
};

struct CharacterPreviewData {
    std::vector<std::string> m_previewSkins;
    std::string m_defaultBreath;
    FIELDS(m_previewSkins, m_defaultBreath);
};

/// A character's definition in a configuration asset. Reading it checks its names against the skeleton.
class CharacterDataAsset : public virtual Object {
public:
    CharacterData& Data() { return m_data; }
    const CharacterData& Data() const { return m_data; }
    const CharacterPreviewData& PreviewData() const { return m_previewData; }

private:
    CharacterData m_data;
    CharacterPreviewData m_previewData;
    FIELDS(m_data, m_previewData);
};

/// The blended look of the eyes for one direction.
struct Look {
    TemplateBlend<LookTemplate> Blend;
    float CenterAlpha = 0;
    std::string CenterAnimation;
    Vec2 Direction{0, 0};

    float MainAlpha() const { return 1 - Blend.MixinBlend; }
    float MixinAlpha() const { return Blend.MixinBlend; }
};

}

namespace Pelagrin {

/// Reads the fields, then fails at the first bone or animation name that the skeleton lacks.
template <>
struct JsonConverter<Game::Components::Character::CharacterData> {
    static void Read(Game::Components::Character::CharacterData& value, const Json& json, JsonReader& reader);
    static Json Write(const Game::Components::Character::CharacterData& value, JsonWriter& writer);
};

}
