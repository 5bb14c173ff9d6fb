#pragma once

#include "engine/render/sprite_mask.h"
#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/lock/lock_blockers.h"
#include "puzzle/mechanics/views/blocker_view_base.h"
#include "puzzle/mechanics/views/shine_views.h"

namespace Mahjong::Mechanics {

/// The suitcase.
class LockBlockerView : public BlockerViewBase, public ILockBlockerView {
public:
    void Initialize(Handle<IChip> chip) override;
    void Play(EffectTypes effect) override;
    Handle<Node> KeyTarget() const override { return keyTarget; }
    Task<> Unlock() override;
    void KeyUsed() override {}

private:
    BlockersSoundType TapSound() const override { return BlockersSoundType::LockTap; }
    void SkeletonEvent(TrackEntry& entry, const AnimationEvent& event);

    std::string unlock;
    std::string idle;
    /// How it appears in the opening.
    std::string open;
    /// The tile swells at this event.
    std::string startScaleEvent = "0";
    Handle<Node> keyTarget;
    std::vector<Handle<SkeletonAnimation>> skeletons;
    FIELDS_AFTER(BlockerViewBase, unlock, idle, open, startScaleEvent, keyTarget, skeletons);

    /// Held at its first frame until the opening ends.
    Ref<TrackEntry> _startAnimation;
};

class KeyBlockerView : public BlockerViewBase, public IKeyBlockerView {
public:
    void Initialize(Handle<IChip> chip) override;
    void Play(EffectTypes effect) override;
    void PlayBlock() override;
    Task<> Unlock(Handle<Node> point) override;
    Task<> ForceUnlock() override;
    void Dispose(DisposeArgs args) override;

private:
    void UpdateLayer(int layer) override;
    void UpdateOverlap(bool mode) override;
    void SkeletonEvent(TrackEntry& track, const AnimationEvent& event);
    void DisableWrongShake(bool disabled);
    /// Takes the key off its tile, upright and above all others.
    void Lift();
    Task<> Leave(std::string animation);
    Task<> RemoveOverlap();

    std::string unlock;
    std::string forceUnlock;
    float overlapTime = 0.2f;
    Curve overlapCurve;
    /// The key enters the lock at this event.
    std::string entry = "enter";
    Handle<ChainShineView> shineView;
    /// What ties the key to its tile.
    Handle<Node> overlap;
    Handle<Node> targetBone;
    Handle<SkeletonAnimation> skeleton;
    /// Raised at `entry`, for the template to wire.
    Event<> onEnter;
    FIELDS_AFTER(BlockerViewBase, unlock, forceUnlock, overlapTime, overlapCurve, entry, shineView, overlap, targetBone,
                 skeleton, onEnter);

    bool _staticLayer = false;
};

/// Slides a mask over the part of a key that is inside its lock. A template calls it.
class KeyMask : public Component {
public:
    Task<> Enable();
    Task<> Disable();

private:
    Task<> MoveTo(const Handle<Node>& point);

    Handle<SpriteMask> mask;
    Handle<Node> activePoint;
    Handle<Node> disabledPoint;
    float animationTime = 0.1f;
    Curve animationCurve;
    FIELDS(mask, activePoint, disabledPoint, animationTime, animationCurve);
};

}
