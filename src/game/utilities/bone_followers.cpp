/*
 * Polls the scene once a frame until the first follower found there carries the wanted guid, then
 * hands it a skeleton and a bone name. From then on the follower's late update checks the name,
 * moves the node to the bone and, if rotation is followed, turns it. While the skeleton or the
 * name is missing, the node stays where it is.
 */
#include "game/utilities/bone_followers.h"

#include "engine/scene/scenes.h"
#include "runtime/diagnostics.h"

namespace Pelagrin::Game::Utilities {

REGISTER_TYPE(OffsetBoneFollower);
REGISTER_TYPE(AttachBoneFollower, OPERATION(AttachRequest));

void OffsetBoneFollower::AttachSkeleton(Borrowed<SkeletonAnimation> skeleton, std::string boneName) {
    _skeletonRenderer = skeleton.Get();
    _boneName = std::move(boneName);
}

bool OffsetBoneFollower::SetBone(const std::string& name) {
    if (!_skeletonRenderer->GetSkeleton().FindBone(name)) {
        Diagnostics::Error("Bone not found: " + name);
        return false;
    }
    _boneName = name;
    return true;
}

void OffsetBoneFollower::LateUpdate() {
    // AttachSkeleton stores the name unchecked, so it is looked up again on each update. Turn
    // relies on this when it dereferences the bone.
    if (!_skeletonRenderer || _boneName.empty() || !SetBone(_boneName))
        return;
    const Node& skeleton = _skeletonRenderer->GetNode();
    const bool isParent = GetNode().Parent() == &skeleton;
    Move(skeleton, isParent);
    if (_followBoneRotation)
        Turn(skeleton, isParent, *_skeletonRenderer->GetSkeleton().FindBone(_boneName));
}

void OffsetBoneFollower::Move(const Node& skeleton, bool isParent) {
    Vec3 target = _skeletonRenderer->BonePosition(_boneName) + _offset;
    if (isParent)
        target += skeleton.LocalToWorld(_offset) - skeleton.Position();
    const Vec3 now = GetNode().Position();
    GetNode().SetPosition(Vec3(Vec2(_followXYPosition ? target : now), _followZPosition ? target.z : now.z));
}

void OffsetBoneFollower::Turn(const Node& skeleton, bool isParent, const Bone& bone) {
    const float boneFlip = _followLocalScale && bone.Scale.x < 0 ? 180 : 0;
    if (isParent)
        return GetNode().SetLocalAngle(bone.WorldRotation() + boneFlip);

    // On a skeleton flipped in x at angle 0, with an unflipped parent and the x axis kept, a bone
    // at 30 degrees gives 0 - 30 + 180 = 150, its mirror image.
    const Vec3 scale = skeleton.WorldScale();
    const Vec3 parentScale = GetNode().Parent() ? GetNode().Parent()->WorldScale() : Vec3(1);
    const int keptAxis = _followSkeletonFlip || _maintainedAxisOrientation == AxisOrientation::XAxis ? 0 : 1;
    const float skeletonFlip = scale[keptAxis] * parentScale[keptAxis] < 0 ? 180 : 0;
    const float rotation = scale.x * scale.y < 0 ? -bone.WorldRotation() : bone.WorldRotation();
    GetNode().SetAngle(skeleton.Angle() + rotation + skeletonFlip + boneFlip);
}

void AttachBoneFollower::WhenCreated() {
    if (_findOnAwake)
        AttachRequest(_targetGuid);
}

Task<> AttachBoneFollower::AttachRequest(std::string targetGuid) {
    while (!_isAttached) {
        // The wait comes first, so even a follower already in the scene is not attached in the
        // frame of the request.
        co_await NextFrame(DestroyToken());
        const Handle<OffsetBoneFollower> follower = Scenes::FindFirst<OffsetBoneFollower>();
        if (follower && follower->Guid() == targetGuid) {
            follower->AttachSkeleton(_skeletonRenderer, _boneName);
            _isAttached = true;
        }
    }
}

}
