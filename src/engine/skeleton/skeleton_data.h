#pragma once

#include "engine/clips/clip_data.h"
#include "engine/render/sprite.h"
#include "runtime/math.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Pelagrin {

/// What animations can change about a bone. Position and rotation add to its setup pose and scale multiplies it.
enum class BoneChannel { X, Y, Rotation, ScaleX, ScaleY, Red, Green, Blue, Alpha, Active, Order, Attachment, Count };

/// Every animated number of a skeleton in one row, so that mixing two poses is one loop: each bone's channels, then the
/// strength of each pull.
using SkeletonPose = std::vector<float>;

constexpr size_t PoseIndex(size_t bone, BoneChannel channel) {
    return bone * static_cast<size_t>(BoneChannel::Count) + static_cast<size_t>(channel);
}

/// Lengths are in pixels of the pictures, with y up.
struct BoneData {
    std::string Name;
    /// Parents come before their children.
    std::optional<size_t> Parent;
    Vec2 Position{0, 0};
    float Rotation = 0;
    Vec2 Scale{1, 1};

    /// Where the picture's pivot lies from the bone.
    Vec2 Offset{0, 0};
    /// In place of the picture's own.
    std::optional<Vec2> Size;
    std::optional<Vec2> Pivot;
    bool Additive = false;
};

/// Draws a bone towards the place of another, as strongly as the pose says: a flight to a target that code has set.
struct BonePull {
    size_t Bone = 0;
    size_t Target = 0;

    bool operator==(const BonePull&) const = default;
};

/// Carries a bone along the line through other bones' places, as far along as the pose says (0 to 1), or as code
/// sets it, and turns it along the line when asked: a scarf's tip, a float on a rope, a bubble's tail. Bones that aim
/// at it turn to point their lower side at it wherever it goes.
struct BonePath {
    /// The bone's own name unless the data gives one.
    std::string Name;
    size_t Bone = 0;
    std::vector<size_t> Through;
    bool Turns = false;
    std::vector<size_t> Aiming;
};

struct Attachment {
    /// None keeps the bone's own.
    std::optional<Sprite> Picture;
    Color Tint{1, 1, 1, 1};
};

/// Pictures by the name of a bone, or by a name that "sprite" tracks use.
struct Skin {
    std::string Name;
    std::map<std::string, Attachment> Attachments;

    /// The other's pictures replace those of the same name.
    void Add(const Skin& other);
};

struct SkeletalAnimation {
    struct Channel {
        size_t PoseIndex = 0;
        Curve Keys;
    };

    std::string Name;
    float Duration = 0;
    std::vector<Channel> Channels;
    std::vector<AnimationEvent> Events;

    void Apply(float time, SkeletonPose& pose) const;
};

struct SkeletonData {
    struct Slot {
        std::string Name;
        Sprite Picture;
    };

    std::string Origin;
    /// In painting order, unless their "order" differs.
    std::vector<BoneData> Bones;
    std::vector<BonePull> Pulls;
    std::vector<BonePath> Paths;
    /// What the attachment channel counts through: one slot for each bone, then the names that tracks use.
    std::vector<Slot> Slots;
    SkeletonPose RestPose;
    std::vector<Skin> Skins;
    std::vector<SkeletalAnimation> Animations;
    float DefaultMix = 0.1f;

    std::optional<size_t> FindBone(std::string_view name) const;
    std::optional<size_t> FindPath(std::string_view name) const;
    const Skin* FindSkin(std::string_view name) const;
    const SkeletalAnimation* FindAnimation(std::string_view name) const;
    /// These throw, naming the file, where the finders answer none.
    const Skin& GetSkin(std::string_view name) const;
    const SkeletalAnimation& GetAnimation(std::string_view name) const;

    size_t PathIndex(size_t path) const { return PoseIndex(Bones.size(), BoneChannel::X) + path; }
    size_t PullIndex(size_t pull) const { return PathIndex(Paths.size()) + pull; }
    /// Moves `pose` towards `other` by `weight`. Switches, orders and pictures change over half-way.
    void Blend(SkeletonPose& pose, const SkeletonPose& other, float weight) const;
};

}
