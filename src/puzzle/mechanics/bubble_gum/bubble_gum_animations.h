#pragma once

#include "puzzle/chip/collect_animation.h"
#include "puzzle/mechanics/bubble_gum/bubble_skeletons.h"

namespace Mahjong::Mechanics {

/// Makes a bubble's two tiles strain away from each other, and is what the slot row waits for when they are taken.
class BubbleGumAnimations : public Component, public ICollectAnimation {
public:
    struct AnimationSettings {
        float Time = 0;
        Pelagrin::Curve Curve;
        /// The distance of a wobble, or the share of the way that the bubble is pulled.
        float Value = 0;
        Pelagrin::Curve RotationCurve;
        float Angle = 0;
        FIELDS(Time, Curve, Value, RotationCurve, Angle);
    };

    void Initialize(const ChipList& chips, Handle<BubbleSkeletonMulti> skeleton);
    Task<> PlayStart() { return Wobble(startAnimations, _cts.Token()); }
    Task<> PlayBlocked();
    Task<> PlayCollect(Callback<> onEnd);
    /// The bubble is going: the tiles are left alone from now on, and a collect that was running counts as done.
    void Stop();

    void Cancel() override;
    void AddTarget(Vec3 slot) override { _targets.push_back(slot); }
    Task<bool> Complete() override { return _end.GetTask(); }

private:
    struct Part {
        Handle<IChip> Chip;
        /// In the bubble.
        Vec3 Start;
        /// Away from its partner, and a little upwards.
        Vec2 Direction;
    };

    Vec3 Target() const;
    Task<> Wobble(AnimationSettings settings, CancellationToken ct);
    Task<> PlayMove(CancellationToken ct);
    Task<> PlayParticle();
    void Reset(const Part& part) const;

    float particleDelay = 0;
    AnimationSettings moveAnimation, collectAnimation, blockedAnimation, startAnimations;
    FIELDS(particleDelay, moveAnimation, collectAnimation, blockedAnimation, startAnimations);

    std::vector<Part> _parts;
    std::vector<Vec3> _targets;
    Handle<BubbleSkeletonMulti> _skeleton;
    CancellationSource _cts;
    CompletionSource<bool> _end;
    bool _playingBlocked = false;
    bool _cancelled = false;
};

}
