/*
 * Answers questions about a character's definition: entries by name, matrices for body parts,
 * positions for eyelids and blended looks for the eyes. The JSON converter at the end fills that
 * definition, reading the fields first and then comparing their bone and animation names with the
 * skeleton, so a misspelt name stops the read. Named lookups hand out pointers into the
 * definition's own vectors, so those must not be resized or reordered while a result is in use.
 */
#include "kits/storyteller/character_data.h"

#include "core/logging/log.h"
#include "engine/render/pixel_space.h"
#include "runtime/type_registry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <stdexcept>

namespace Pelagrin::Game::Components::Character {
namespace {

// The first of several entries with the same name wins. An absent name matches nothing, not even
// an entry whose name is empty, and ends like an unknown one: null with allowNull, otherwise an
// exception that shows the name as "".
template <class T>
const T* FindNamed(const std::vector<T>& items, const std::optional<std::string>& name, bool allowNull,
                   std::string_view what) {
    for (const T& item : items) {
        if (name && item.m_name == *name)
            return &item;
    }
    if (allowNull)
        return nullptr;
    throw std::invalid_argument("CharacterData has no " + std::string(what) + " with name \"" + name.value_or("") +
                                "\"");
}

}

std::optional<bool> ToFlipX(Facing facing) {
    switch (facing) {
    case Facing::Left:
        return true;
    case Facing::Right:
        return false;
    default:
        return std::nullopt;
    }
}

::Pelagrin::Bone* BodyPart::FindBone(SkeletonAnimation& skeleton) const {
    // An empty name means that the part hangs on no bone, so the skeleton is not searched.
    return m_bone.empty() ? nullptr : skeleton.GetSkeleton().FindBone(m_bone);
}

glm::mat4 BodyPart::GetMatrix(SkeletonAnimation* skeleton) const {
    return GetMatrix(skeleton, skeleton ? FindBone(*skeleton) : nullptr);
}

glm::mat4 BodyPart::GetMatrix(SkeletonAnimation* skeleton, ::Pelagrin::Bone* bone) const {
    if (!skeleton || !bone)
        return glm::mat4(0);
    // The bone's world transform is in the skeleton's pixels, mirrored with it.
    const Affine world = PixelSpaceOf(skeleton->GetNode()) * bone->World;
    // Starting from zero instead of the identity leaves the third column empty, which is what
    // makes the z scale 0. The depth comes from the skeleton's node, since the bone's transform is
    // flat.
    glm::mat4 matrix(0);
    matrix[0] = Vec4(world.XAxis, 0, 0);
    matrix[1] = Vec4(world.YAxis, 0, 0);
    matrix[3] = Vec4(world.Origin, skeleton->GetNode().Position().z, 1);
    // Offsets are in pixels of the skeleton, as its bones are.
    matrix = glm::rotate(matrix, m_rotation * DegreesToRadians, Vec3(0, 0, 1));
    // Translating after rotating puts the offset inside the rotated frame, so m_rotation turns it
    // too: at 90 degrees an offset of (10, 0) lies at (0, 10) in the bone's axes. The other order
    // would leave the offset unturned.
    return glm::translate(matrix, Vec3(m_offset, 0));
}

Vec2 Eyelid::GetPosition(float elevation) const {
    // Maps 0 to 1 onto minus to plus the magnitude: with a magnitude of 4, elevation 0 gives -4,
    // 0.5 gives 0 and 0.75 gives 2. Elevations outside the range stop at its ends.
    const float e = std::clamp(elevation, 0.0f, 1.0f) * 2 * m_elevationMagnitude - m_elevationMagnitude;
    const Vec2 point = Vec2(0, e) + m_offset;
    const float angle = m_rotation * DegreesToRadians;
    // Turns the whole point about the origin, offset included, so the lid slides along a tilted
    // axis: at 90 degrees (0, 2) becomes (-2, 0).
    return {point.x * std::cos(angle) - point.y * std::sin(angle),
            point.x * std::sin(angle) + point.y * std::cos(angle)};
}

Look Eyes::FindLook(Vec2 direction) const {
    Look look;
    look.Blend = BlendSearch::Find2DSimpleDirectional(m_looks, direction,
                                                      [](const LookTemplate& look) { return look.m_direction; });
    // The center look fades out as the direction grows: (0.3, 0.4) has length 0.5 and leaves an
    // alpha of 0.5. Without the cap a direction longer than 1 would give a negative alpha.
    look.CenterAlpha = 1 - std::min(glm::length(direction), 1.0f);
    look.CenterAnimation = m_centerAnimation;
    look.Direction = direction;
    return look;
}

bool Eyes::IsValid() const {
    // Takes at least four looks, each with an animation, and a center animation. The blink
    // animation and the eyelids may be missing.
    return m_looks.size() > 3 &&
           std::ranges::all_of(m_looks, [](const LookTemplate& look) { return !look.m_animation.empty(); }) &&
           !m_centerAnimation.empty();
}

bool CharacterData::HasExhaleEvents() const {
    // A text of blanks alone counts as no event. The cast is needed because isspace is undefined
    // for negative values, which bytes of non-ASCII text can have where char is signed.
    return std::ranges::any_of(m_exhaleEvent, [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

const Pose* CharacterData::FindPose(const std::optional<std::string>& name, bool allowNull) const {
    return FindNamed(m_poses, name, allowNull, "pose");
}

const Breath* CharacterData::FindBreath(const std::optional<std::string>& name, bool allowNull) const {
    return FindNamed(m_breaths, name, allowNull, "breath");
}

const Emotion* CharacterData::FindEmotion(const std::optional<std::string>& name, bool allowNull) const {
    return FindNamed(m_emotions, name, allowNull, "emotion");
}

const Gait* CharacterData::DefaultGait(bool allowNull) const {
    // The order of the gaits carries meaning: moving another one to the front changes the default.
    if (!m_gaits.empty())
        return &m_gaits.front();
    if (allowNull)
        return nullptr;
    throw std::logic_error("CharacterData has no gaits, yet it tries to walk.");
}

// allowNull matters just for an unknown name when there are no gaits at all; without a name, an
// empty list throws either way.
const Gait* CharacterData::FindGait(const std::optional<std::string>& name, bool allowNull) const {
    if (!name)
        return DefaultGait(false);
    for (const Gait& gait : m_gaits) {
        if (gait.m_name == *name)
            return &gait;
    }
    Log::Story::Warn("CharacterData has no gait named \"{0}\".\nUsing substitute value.", *name);
    return DefaultGait(allowNull);
}

WalkStyle CharacterData::FindWalk(const std::optional<std::string>& gait, Vec2 direction) const {
    // Passing false makes the lookup throw instead of returning null, so the result can be
    // dereferenced directly.
    return FindGait(gait, false)->GetStyleBlend(direction);
}

int CharacterData::FindRootMotionBoneIndex() const {
    // A missing skeleton and a missing bone both end as -1, so callers must test for it before
    // using the result as an index.
    const auto index = Skeleton() ? Skeleton()->FindBone(m_rootBone) : std::nullopt;
    return index ? static_cast<int>(*index) : -1;
}

REGISTER_TYPE(CharacterDataAsset);

}

namespace Pelagrin {

using namespace Game::Components::Character;

namespace {

/// Fails at the member that names what the skeleton lacks, and names the skeleton's file: either of the two may be
/// the one that is wrong.
class NameCheck {
public:
    NameCheck(const SkeletonData& skeleton, JsonReader& reader) : _skeleton(skeleton), _reader(reader) {}

    // An empty name stands for a field left unset and passes; Animation treats it the same way.
    void Bone(const Json& json, const char* member, const std::string& name) const {
        if (!name.empty() && !_skeleton.FindBone(name))
            Fail(json, member, "the skeleton " + _skeleton.Origin + " has no bone \"" + name + "\"");
    }
    void Animation(const Json& json, const char* member, const std::string& name) const {
        if (!name.empty() && !_skeleton.FindAnimation(name))
            Fail(json, member, "the skeleton " + _skeleton.Origin + " has no animation \"" + name + "\"");
    }
    // Pairs an element of the vector already read with the JSON it came from, by index. Null means
    // there is no such JSON element, and the callers then skip the check.
    static const Json* Item(const Json& json, const char* member, size_t index) {
        const Json* list = json.Find(member);
        return list && list->IsArray() && index < list->Items().size() ? &list->Items()[index] : nullptr;
    }

private:
    [[noreturn]] void Fail(const Json& json, const char* member, const std::string& problem) const {
        // A name can come from a field's default without standing in the JSON, as "root" does for
        // m_rootBone. The error then points at the enclosing object.
        const Json* where = json.Find(member);
        _reader.Fail(where ? *where : json, problem);
    }

    const SkeletonData& _skeleton;
    JsonReader& _reader;
};

const Json& Member(const Json& json, const char* name) {
    // The fallback is static because the function returns a reference, which must stay valid after
    // the call.
    static const Json none;
    const Json* found = json.IsObject() ? json.Find(name) : nullptr;
    return found ? *found : none;
}

}

void JsonConverter<CharacterData>::Read(CharacterData& value, const Json& json, JsonReader& reader) {
    reader.ReadFields(FieldsOf(value), json);
    // Without a skeleton there is nothing to compare names with, so the read ends here, before the
    // check for gaits too.
    if (!value.Skeleton())
        return;
    const NameCheck check(*value.Skeleton(), reader);
    check.Bone(json, "m_rootBone", value.m_rootBone);
    check.Bone(Member(json, "m_head"), "m_bone", value.m_head.m_bone);
    const Json& eyes = Member(json, "m_eyes");
    check.Bone(eyes, "m_bone", value.m_eyes.m_bone);
    check.Animation(eyes, "m_blink", value.m_eyes.m_blink);
    check.Animation(eyes, "m_centerAnimation", value.m_eyes.m_centerAnimation);
    for (size_t i = 0; i < value.m_eyes.m_looks.size(); ++i) {
        if (const Json* item = NameCheck::Item(eyes, "m_looks", i))
            check.Animation(*item, "m_animation", value.m_eyes.m_looks[i].m_animation);
    }
    for (size_t i = 0; i < value.m_eyes.m_eyelids.size(); ++i) {
        if (const Json* item = NameCheck::Item(eyes, "m_eyelids", i))
            check.Bone(*item, "m_bone", value.m_eyes.m_eyelids[i].m_bone);
    }
    check.Bone(Member(json, "m_mouth"), "m_bone", value.m_mouth.m_bone);
    check.Animation(Member(json, "m_speech"), "m_animation", value.m_speech.m_animation);
    for (size_t i = 0; i < value.m_feet.size(); ++i) {
        if (const Json* item = NameCheck::Item(json, "m_feet", i))
            check.Bone(*item, "m_bone", value.m_feet[i].m_bone);
    }
    for (size_t i = 0; i < value.m_poses.size(); ++i) {
        if (const Json* item = NameCheck::Item(json, "m_poses", i)) {
            check.Animation(*item, "m_start", value.m_poses[i].m_start);
            check.Animation(*item, "m_loop", value.m_poses[i].m_loop);
        }
    }
    for (size_t i = 0; i < value.m_breaths.size(); ++i) {
        if (const Json* item = NameCheck::Item(json, "m_breaths", i))
            check.Animation(*item, "m_animation", value.m_breaths[i].m_animation);
    }
    for (size_t i = 0; i < value.m_emotions.size(); ++i) {
        if (const Json* item = NameCheck::Item(json, "m_emotions", i)) {
            check.Animation(*item, "m_animation", value.m_emotions[i].m_animation);
            check.Animation(*item, "m_startAnimation", value.m_emotions[i].m_startAnimation);
        }
    }
    for (size_t g = 0; g < value.m_gaits.size(); ++g) {
        const Json* gait = NameCheck::Item(json, "m_gaits", g);
        // The gait's own JSON is part of the loop condition, so no template is looked up in a null
        // parent.
        for (size_t t = 0; gait && t < value.m_gaits[g].m_templates.size(); ++t) {
            if (const Json* item = NameCheck::Item(*gait, "m_templates", t)) {
                const WalkTemplate& walk = value.m_gaits[g].m_templates[t];
                check.Animation(*item, "m_startAnimation", walk.m_startAnimation);
                check.Animation(*item, "m_strideAnimation", walk.m_strideAnimation);
                check.Animation(*item, "m_stopAnimation", walk.m_stopAnimation);
            }
        }
    }
    // Every stage walks its characters; found out there, it would stop the stage's quest.
    if (value.m_gaits.empty())
        reader.Fail(json.Find("m_gaits") ? *json.Find("m_gaits") : json, "the character has no gaits to walk with");
}

Json JsonConverter<CharacterData>::Write(const CharacterData& value, JsonWriter& writer) {
    // The cast lets reading and writing share one field list, which keeps the two formats alike.
    // The value is const to the caller, so nothing may be changed through these fields.
    return writer.WriteFields(FieldsOf(const_cast<CharacterData&>(value)));
}

}
