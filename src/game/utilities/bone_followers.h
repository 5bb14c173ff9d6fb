#pragma once

#include "engine/skeleton/skeleton_animation.h"

namespace Pelagrin::Game::Utilities {

/// Keeps its node on a bone, at an offset. Directly under its skeleton, the offset counts twice.
class OffsetBoneFollower final : public Component {
public:
    NESTED_ENUM(AxisOrientation, XAxis = 1, YAxis = 2);

    /// The name by which an `AttachBoneFollower` asks for it.
    const std::string& Guid() const { return _guid; }
    void AttachSkeleton(Borrowed<SkeletonAnimation> skeleton, std::string boneName);
    /// Logs an error and answers false when the skeleton has no such bone.
    bool SetBone(const std::string& name);

private:
    void LateUpdate() override;
    void Move(const Node& skeleton, bool isParent);
    void Turn(const Node& skeleton, bool isParent, const Bone& bone);

    Handle<SkeletonAnimation> _skeletonRenderer;
    std::string _boneName;
    std::string _guid;
    Vec3 _offset;
    bool _followXYPosition = true;
    bool _followZPosition = true;
    bool _followBoneRotation = true;
    bool _followSkeletonFlip = true;
    bool _followLocalScale = false;
    AxisOrientation _maintainedAxisOrientation = AxisOrientation::XAxis;

    FIELDS(_skeletonRenderer, _boneName, _guid, _offset, _followXYPosition, _followZPosition, _followBoneRotation,
           _followSkeletonFlip, _followLocalScale, _maintainedAxisOrientation);
};

/// Waits for a follower to turn up in the scene, and puts it on a bone of its own skeleton.
class AttachBoneFollower final : public Component {
public:
    Task<> AttachRequest(std::string targetGuid);

private:
    void WhenCreated() override;

    std::string _targetGuid;
    bool _findOnAwake = false;
    std::string _boneName;
    Handle<SkeletonAnimation> _skeletonRenderer;
    bool _isAttached = false;

    FIELDS(_targetGuid, _findOnAwake, _boneName, _skeletonRenderer);
};

}
