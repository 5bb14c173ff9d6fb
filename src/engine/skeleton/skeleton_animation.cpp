/*
 * Puts a skeleton and its animation state on a scene node. The skeleton is built on first need by
 * GetSkeleton, which also puts on the skins and starts the configured animation. Update only moves
 * the state's time; Refresh, run by LateUpdate and by the bone queries, lets driving bone nodes
 * write to the skeleton, applies the state, places the bones and then moves the following nodes.
 * Draw paints what the last Refresh left.
 */
#include "engine/skeleton/skeleton_animation.h"

#include "engine/clips/clip_binding.h"
#include "engine/clips/motion_files.h"
#include "engine/render/pixel_space.h"
#include "engine/skeleton/skeleton_reader.h"

#include <fmt/format.h>

namespace Pelagrin {

REGISTER_TYPE(SkeletonAnimation, OPERATION(Play), OPERATION(SetSkin));
REGISTER_TYPE(SkeletonBone);

SkeletonAsset SkeletonAsset::Load(const std::string& path) {
    return {LoadMotionFile<SkeletonData>(path + std::string(Suffix), ReadSkeleton)};
}

void JsonConverter<SkeletonAsset>::Read(SkeletonAsset& value, const Json& json, JsonReader& reader) {
    if (json.IsString()) {
        value = SkeletonAsset::Load(json.AsString());
    } else {
        value.Data = json.IsNull() ? nullptr : ReadSkeleton(json, reader.Source());
    }
}

Json JsonConverter<SkeletonAsset>::Write(const SkeletonAsset&, JsonWriter&) {
    return TemplateValue();
}

SkeletonAnimation::SkeletonAnimation() {
    // Unowned, so that it outlasts the subscriptions that end when a pooled object changes scope.
    _state.OnEvent.Subscribe(Callback<TrackEntry&, const AnimationEvent&>::Unowned(
        [this](TrackEntry&, const AnimationEvent& event) { CallEventOperation(event, GetNode()); }));
}

AnimationState& SkeletonAnimation::State() {
    // Building the skeleton calls SetData, which clears the tracks. Doing it now keeps a later
    // first use from wiping out what the caller starts on this state.
    if (_asset.Data) {
        GetSkeleton();
    }
    return _state;
}

Skeleton& SkeletonAnimation::GetSkeleton() {
    if (_skeleton) {
        return *_skeleton;
    }
    if (!_asset.Data) {
        throw std::logic_error(fmt::format("\"{}\" has no skeleton.", GetNode().Path()));
    }
    // Stored before SetSkins, which calls GetSkeleton again and must find it there. SetData comes
    // before SetAnimation because it clears the tracks and supplies the data that names are looked
    // up in.
    Skeleton& skeleton = _skeleton.emplace(_asset.Data);
    _state.SetData(_asset.Data);
    SetSkins(_skins);
    if (!_animation.empty()) {
        _state.SetAnimation(0, _animation, _loop);
    }
    return skeleton;
}

void SkeletonAnimation::SetSkeleton(SkeletonAsset asset) {
    _asset = std::move(asset);
    // These names belong to the old skeleton, and the GetSkeleton call inside Refresh would apply
    // them to the new one.
    _animation.clear();
    _skins.clear();
    _skeleton.reset();
    _state.SetData(_asset.Data);
    Refresh();
}

void SkeletonAnimation::SetSkins(std::vector<std::string> names) {
    Skin merged;
    for (const std::string& name : names) {
        merged.Add(Data().GetSkin(name));
        // The last name stands for the whole mix, so "a" and "b" together report "b".
        merged.Name = name;
    }
    GetSkeleton().SetSkin(merged);
    _skins = std::move(names);
}

Vec3 SkeletonAnimation::BonePosition(std::string_view name) {
    // Brings the bones up to the state's present time, which may have moved since the last
    // LateUpdate.
    Refresh();
    return {PixelSpaceOf(GetNode()).Point(RequireBone(name).World.Origin), GetNode().Position().z};
}

Vec2 SkeletonAnimation::BoneInNode(std::string_view name) {
    Refresh();
    return RequireBone(name).World.Origin * PixelSize(GetNode());
}

void SkeletonAnimation::PinBone(std::string_view name, Vec3 worldPoint) {
    // Converted once, into the skeleton's space, so the pin then moves along with the node. It
    // shows from the next Refresh.
    RequireBone(name).Pin = PixelSpaceOf(GetNode()).Inverse().Point(Vec2(worldPoint));
}

Bone& SkeletonAnimation::RequireBone(std::string_view name) {
    if (Bone* bone = GetSkeleton().FindBone(name)) {
        return *bone;
    }
    throw std::invalid_argument(fmt::format("{}: the skeleton has no bone \"{}\"", Data().Origin, name));
}

void SkeletonAnimation::Refresh() {
    if (!_asset.Data) {
        return;
    }
    Skeleton& skeleton = GetSkeleton();
    // Nodes may have been destroyed since the last time, and the loops below use the handles
    // unchecked.
    std::erase_if(_boneNodes, [](const Handle<SkeletonBone>& node) { return !node; });
    const Affine toWorld = _boneNodes.empty() ? Affine() : PixelSpaceOf(GetNode());
    for (const Handle<SkeletonBone>& node : _boneNodes) {
        // Drive sets pins, rotations and scales, so it has to come before the bones are placed;
        // FollowBone reads the result and has to come after.
        node->Drive(skeleton, toWorld.Inverse());
    }
    _state.Apply(skeleton.Pose());
    skeleton.UpdateWorldTransform();
    for (const Handle<SkeletonBone>& node : _boneNodes) {
        node->FollowBone(skeleton, toWorld);
    }
}

void SkeletonAnimation::Draw(DrawList& list, const DrawContext& context) {
    if (_skeleton && Visible) {
        _skeleton->Draw(list, PixelSpaceOf(GetNode()), Color.WithAlpha(Color.A * context.Alpha), Material);
    }
}

void SkeletonAnimation::WhenEnabled() {
    Refresh();
}

void SkeletonAnimation::WhenDestroyed() {
    _state.Abandon();
}

void SkeletonAnimation::Update() {
    _state.Update(FrameTime::Delta() * TimeScale);
}

void SkeletonAnimation::LateUpdate() {
    Refresh();
}

void SkeletonBone::WhenCreated() {
    const Handle<SkeletonAnimation> target = _target ? _target : GetComponentInParent<SkeletonAnimation>();
    if (!target) {
        throw std::logic_error("there is no skeleton above it");
    }
    if (_bone.empty()) {
        _bone = GetNode().Name();
    }
    target->RequireBone(_bone);
    // A driving node pins its bone to its own place. One left at zero is first moved to where the
    // bone stands in the setup pose, taken from a fresh Skeleton so that a running animation has
    // no say; a node placed elsewhere stays there.
    if (!_follow && GetNode().AnchoredPosition() == Vec2(0)) {
        Skeleton setup(target->_asset.Data);
        GetNode().SetPosition(PixelSpaceOf(target->GetNode()).Point(setup.FindBone(_bone)->World.Origin));
    }
    target->_boneNodes.push_back(Handle<SkeletonBone>::Lasting(this));
}

void SkeletonBone::Drive(Skeleton& skeleton, const Affine& worldToSkeleton) const {
    const std::optional<size_t> index = skeleton.Data().FindBone(_bone);
    if (_follow || !IsEnabled() || !index) {
        return;
    }
    const BoneData& setup = skeleton.Data().Bones[*index];
    Bone& bone = *skeleton.FindBone(_bone);
    bone.Pin = worldToSkeleton.Point(Vec2(GetNode().Position()));
    // Worked out from the setup values each time, so nothing adds up over frames: a setup rotation
    // of 30 and a local angle of 10 give 40.
    bone.Rotation = setup.Rotation + GetNode().LocalAngle();
    bone.Scale = setup.Scale * Vec2(GetNode().LocalScale());
}

void SkeletonBone::FollowBone(Skeleton& skeleton, const Affine& skeletonToWorld) const {
    const Bone* bone = skeleton.FindBone(_bone);
    if (_follow && IsEnabled() && bone) {
        GetNode().SetPosition(skeletonToWorld.Point(bone->World.Origin));
        GetNode().SetLocalAngle(bone->WorldRotation());
    }
}

}
