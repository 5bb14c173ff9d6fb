/*
 * Declares the jelly view: the animations it plays, how the melt fades and when its particle
 * bursts.
 */
#pragma once

#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/views/blocker_view_base.h"

namespace Mahjong::Mechanics {

class JellyBlockerView : public BlockerViewBase, public IDamageBlockerView {
public:
    void Play(EffectTypes effect) override;
    /// Its one hit is its end.
    void GetDamage(int hp) override {}
    void Dispose(DisposeArgs args) override;

private:
    BlockersSoundType TapSound() const override { return BlockersSoundType::JellyTap; }
    void BlockedAnimation(Handle<IChip> chip) override;

    /// On every skeleton; ends with the longest.
    Task<> Play(const std::string& animation, float speed);
    void Wobble();
    Task<> Settle();
    Task<> Melt(DisposeArgs args);
    Task<> PlayAlpha();
    Task<> PlayParticle();

    // Length of the fade. The melt waits for the longer of this and the destroy animation, so
    // raising it can keep the view alive longer.
    float _alphaTime = 0.3f;
    Curve _alphaCurve;
    float _particleDelay = 0;
    std::string _tapAnimation;
    std::string _destroyAnimation;
    // Divides the animation's length when the melt works out its wait, so it must stay above zero.
    float _destroyAnimationSpeed = 1;
    std::vector<Handle<SkeletonAnimation>> _skeletons;
    Handle<Node> _particle;
    FIELDS_AFTER(BlockerViewBase, _alphaTime, _alphaCurve, _particleDelay, _tapAnimation, _destroyAnimation,
                 _destroyAnimationSpeed, _skeletons, _particle);

    // Run state, left out of the field list above. Set at the start of `Melt` and read by `Settle`
    // after its wait.
    bool _melting = false;
};

}
