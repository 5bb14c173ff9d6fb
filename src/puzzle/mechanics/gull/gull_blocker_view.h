#pragma once

#include "engine/render/line_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/gull/gull_blocker.h"
#include "puzzle/mechanics/views/blocker_view_base.h"

namespace Mahjong::Mechanics {

/// A bird that flies from its origin bone to its target bone. It rides on its tile only while it sits there.
class GullBlockerView : public BlockerViewEffects, public IGullBlockerView {
public:
    /// Over the whole field, and under the dimming of the boosters.
    static constexpr int MIN_LAYER = 89;

    void Initialize(Handle<IChip> chip) override;
    void Play(EffectTypes effect) override;
    void Booster(BoosterType booster, bool start) override;
    void Dispose(DisposeArgs args) override;

    Task<> FlyTo(Handle<IChip> target) override;
    void StartDrunk() override;
    void EndDrunk() override;
    void SitDown() override;

    /// Dizzy, after a shuffle or a bomb.
    bool Sitting() const { return _sitting; }
    /// 1 faces left, -1 right.
    float Turn() const { return _turnX; }

private:
    void Update() override;
    void WhenDestroyed() override;

    Vec3 Target() const;
    int Layer() const { return NotNull(_chip) ? _chip->Layer() : MIN_LAYER; }
    void SetTurn(float turn);
    void SetParent(Handle<IChip> chip);
    void UpdateLayer(int order) { skeletonOverlap->UpdateLayer(order); }
    /// The gull's weight comes down on the tile, which stays dark until it leaves.
    void Settle(const Handle<IChip>& chip, BlockersSoundType sound);
    void RestoreColour();

    Task<> Appear();
    Task<> Fly(float time, CancellationToken ct);
    Task<> Land(Handle<IChip> target, CancellationToken ct);
    Task<> FlyAway();
    Task<> Collapse(float delay, CancellationToken ct);
    Task<> PlayBlockedAnimation(TapInfo tapInfo);
    Task<> PlayIdle();

    float fallTime = 1, fallX = 0, fallY = 0;
    float flipTime = 0.2f;
    Curve flipCurve;
    Vec3 targetOffset;
    Color chipOverlap;
    int layer = 0;
    float animationTime = 0.5f;
    float idleDelay = 0, idleBetweenDelay = 0;
    std::string startAnimation, flyAnimation, baseBreath, fastBreath, idleDrunk, startDrunk, standUp, blockedAnimation;
    std::vector<std::string> idleAnimations;
    Handle<Node> originBone, targetBone;
    Handle<SkeletonAnimation> skeleton;
    Handle<SkeletonOverlap> skeletonOverlap;
    Handle<TrailRenderer> trail;
    FIELDS(fallTime, fallX, fallY, flipTime, flipCurve, targetOffset, chipOverlap, layer, animationTime, idleDelay,
           idleBetweenDelay, startAnimation, flyAnimation, baseBreath, fastBreath, idleDrunk, startDrunk, standUp,
           blockedAnimation, idleAnimations, originBone, targetBone, skeleton, skeletonOverlap, trail);

    /// Empty in flight.
    Handle<IChip> _chip;
    Handle<IChip> _darkenedChip;
    DisposableGroup _chipSubscriptions;
    Handle<Node> _transformTarget;
    Vec3 _pointTarget;
    CancellationSource _cts, _flyCts, _drunkCts, _tapCts, _idleCts;
    float _turnX = 1;
    bool _sitting = false;
    bool _disposed = false;
};

}
