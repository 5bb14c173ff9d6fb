#pragma once

#include "engine/render/affine.h"
#include "engine/skeleton/skeleton_data.h"

namespace Pelagrin {

class DrawList;
struct Material;

struct Bone {
    /// The pose that animations build on, in the parent's space. It starts as the setup pose, and code may change it.
    Vec2 Position{0, 0};
    float Rotation = 0;
    Vec2 Scale{1, 1};
    /// A place in the skeleton's space that takes the place of `Position`.
    std::optional<Vec2> Pin;

    /// In the skeleton's space, as of the last `UpdateWorldTransform`.
    Affine World;
    float WorldAlpha = 1;

    float WorldRotation() const;
};

/// One posed and skinned copy of a skeleton's data. Its space is in pixels.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    /// Scales the whole; negative flips.
    Vec2 Scale{1, 1};

    const SkeletonData& Data() const { return *_data; }
    Bone* FindBone(std::string_view name);
    /// What the bone shows now.
    Sprite PictureOf(std::string_view bone) const;

    const std::string& SkinName() const { return _skinName; }
    void SetSkin(const Skin& skin);

    /// How far along its path the path's bone stands, 0 to 1, as set or else as posed.
    std::optional<float> PathPosition(std::string_view path) const;
    /// Holds the path's bone so far along it, over what animations say; none gives it back to them. False for a path
    /// that the skeleton lacks.
    bool SetPathPosition(std::string_view path, std::optional<float> position);

    SkeletonPose& Pose() { return _pose; }
    void SetToSetupPose();
    void UpdateWorldTransform();

    void Draw(DrawList& list, const Affine& placement, const Color& tint, const Material& material) const;
    /// Around the visible pictures.
    Rect Bounds() const;
    /// Around the visible pictures of the bone and the bones under it, less those of the branches left out: a
    /// character's head is `Bounds("head")`, the rest of it `Bounds("root", {"head", "shadow"})`.
    Rect Bounds(std::string_view branch, std::initializer_list<std::string_view> leaving = {}) const;

private:
    float Channel(size_t bone, BoneChannel channel) const { return _pose[PoseIndex(bone, channel)]; }
    const Attachment& AttachmentOf(size_t bone) const;
    Rect PictureRect(size_t bone, const Sprite& picture) const;
    Rect BoundsOf(const std::vector<bool>& bones) const;
    void Place(size_t index);
    void FollowPath(Bone& bone, const BonePath& path, float position);
    void AimAt(Bone& bone, size_t target);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;
    SkeletonPose _pose;
    std::string _skinName;
    /// The data's slots with the skin put on.
    std::vector<Attachment> _attachments;
    /// What code has set, a path at a time.
    std::vector<std::optional<float>> _pathPositions;
    std::vector<bool> _placed;
    std::vector<size_t> _paintingOrder;
};

}
