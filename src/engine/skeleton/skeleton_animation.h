#pragma once

#include "engine/render/renderer.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"

namespace Pelagrin {

class SkeletonBone;

/// A skeleton's data, or none. As a field it is written in place, or is the path of a skeleton file.
struct SkeletonAsset {
    static constexpr std::string_view Suffix = ".skeleton.json";

    /// `path` lacks the suffix. Throws when the file is missing or faulty.
    static SkeletonAsset Load(const std::string& path);

    std::shared_ptr<const SkeletonData> Data;
};

DECLARE_JSON_CONVERTER(SkeletonAsset);

/// Plays and draws a skeleton, in the world or in a canvas; see docs/animation.md. `Color` tints all of it.
/// It can be used before its node is first active, but its time only runs while it is enabled. Unknown names throw.
///
///     const Ref<TrackEntry> open = _box->SetAnimation(0, "open");
///     open->TimeScale = 1.5f;
///     co_await open->WaitEvent("Boom", token);
class SkeletonAnimation : public Renderer {
public:
    SkeletonAnimation();

    float TimeScale = 1;
    /// Hides it while its time runs on.
    bool Visible = true;

    /// For the events of all tracks: `State().OnEvent.Subscribe(this, [](TrackEntry&, const AnimationEvent&) {})`.
    AnimationState& State();
    Skeleton& GetSkeleton();
    const SkeletonData& Data() { return GetSkeleton().Data(); }
    /// Starts over with other data, keeping the subscriptions.
    void SetSkeleton(SkeletonAsset asset);

    Ref<TrackEntry> SetAnimation(int track, std::string_view name, bool loop = false) {
        return State().SetAnimation(track, name, loop);
    }
    Ref<TrackEntry> AddAnimation(int track, std::string_view name, bool loop = false, float delay = 0) {
        return State().AddAnimation(track, name, loop, delay);
    }
    Ref<TrackEntry> SetEmptyAnimation(int track, float mixDuration) {
        return State().SetEmptyAnimation(track, mixDuration);
    }
    /// Plays it once on track 0: the form that templates can bind events to.
    void Play(const std::string& name) { SetAnimation(0, name); }
    bool HasAnimation(std::string_view name) { return Data().FindAnimation(name) != nullptr; }
    float Duration(std::string_view name) { return Data().GetAnimation(name).Duration; }

    void SetSkin(const std::string& name) { SetSkins({name}); }
    /// Later skins replace the pictures of earlier ones.
    void SetSkins(std::vector<std::string> names);

    /// In the world, as posed now.
    Vec3 BonePosition(std::string_view name);
    /// In its node's own space, as posed now: it holds while the node is scaled to nothing, where the world's is lost.
    Vec2 BoneInNode(std::string_view name);
    /// Holds the bone at a point of the world, as seen from where the skeleton is now.
    void PinBone(std::string_view name, Vec3 worldPoint);

    /// Poses the skeleton from its tracks and bone nodes now; this otherwise happens at each late update.
    void Refresh();

    void Draw(DrawList& list, const DrawContext& context) override;

private:
    friend class SkeletonBone;

    void WhenEnabled() override;
    void WhenDestroyed() override;
    void Update() override;
    void LateUpdate() override;

    Bone& RequireBone(std::string_view name);

    SkeletonAsset _asset;
    /// What track 0 plays from the start.
    std::string _animation;
    bool _loop = true;
    std::vector<std::string> _skins;

    std::optional<Skeleton> _skeleton;
    AnimationState _state;
    std::vector<Handle<SkeletonBone>> _boneNodes;

    FIELDS_AFTER(Renderer, Named("skeleton", _asset), _animation, _loop, _skins, TimeScale, Visible);
};

/// Ties its node to a bone. The node moves, turns and scales the bone, and animations play on top of that.
/// A node left at its parent's origin starts at the bone's setup place.
class SkeletonBone : public Component {
private:
    friend class SkeletonAnimation;

    void WhenCreated() override;
    void Drive(Skeleton& skeleton, const Affine& worldToSkeleton) const;
    void FollowBone(Skeleton& skeleton, const Affine& skeletonToWorld) const;

    /// Without one, the nearest skeleton on or above the node.
    Handle<SkeletonAnimation> _target;
    /// Without one, the node's name.
    std::string _bone;
    /// The bone carries the node instead.
    bool _follow = false;

    FIELDS(_target, _bone, _follow);
};

}
