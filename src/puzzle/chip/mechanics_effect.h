#pragma once

#include "core/pools/reset.h"
#include "engine/scene/component.h"
#include "engine/tween/curve.h"
#include "puzzle/chip/chip.h"

namespace Mahjong::Chip {

/// `Value` times `Curve`, over `Time` seconds.
struct AnimSettings {
    float Time = 0;
    float Value = 0;
    Pelagrin::Curve Curve;
    FIELDS(Time, Value, Curve);
};

/// The swells and hops with which a tile answers its blocker. One of each kind plays at a time, none off the field,
/// and all are dropped when the tile leaves for the slot row.
class MechanicsEffect : public Component, public Core::PoolSystem::IReset {
public:
    Task<> PlayPushing(float delay = 0) { return PlayScale(littlePush, delay); }
    Task<> PlayLittleScale(float delay = 0) { return PlayScale(littleScale, delay); }
    Task<> PlayNormalScale(float delay = 0) { return PlayScale(normalScale, delay); }
    Task<> PlayHeavyScale(float delay = 0) { return PlayScale(heavyScale, delay); }
    Task<> PlayHoverScale(float delay = 0) { return PlayStaticScale(hoverLittleScale, delay); }
    Task<> PlayLittleJump(float delay = 0) { return PlayJump(littleJump, delay); }
    Task<> PlaySoftJump(float delay = 0) { return PlayJump(softJump, delay); }
    Task<> PlayHeavyJump(float delay = 0) { return PlayJump(heavyJump, delay); }
    Task<> PlayBigJump(float delay = 0) { return PlayJump(bigJump, delay); }

    /// Swells and returns.
    Task<> PlayScale(AnimSettings settings, float delay);
    /// Swells and stays so. A discard ends it as cancelled.
    Task<> PlayStaticScale(AnimSettings settings, float delay);
    Task<> PlayJump(AnimSettings settings, float delay);
    /// Only its own token stops it, and it then ends as cancelled.
    Task<> PlayMove(Vec3 target, Curve curve, float time, CancellationToken externalToken);
    void DiscardEffects();

    int Order() const override { return -1; }
    void ResetState() override { DiscardEffects(); }

private:
    void WhenCreated() override;
    void WhenDestroyed() override { DiscardEffects(); }
    /// Ends as cancelled inside the call that discards the effects, so that they tidy up before the tile moves on.
    Task<> UnlessDiscarded(Task<> step) const { return WithCancellation(std::move(step), _cts.Token()); }
    Task<> Wait(float delay) const { return delay > 0 ? UnlessDiscarded(Delay(delay)) : Task<>(); }
    /// Gives `apply` the curve's value in every frame.
    Task<> Animate(AnimSettings settings, std::function<void(float)> apply);

    AnimSettings littleScale, normalScale, heavyScale, hoverLittleScale;
    AnimSettings littleJump, softJump, bigJump, heavyJump, littlePush;
    FIELDS(littleScale, normalScale, heavyScale, hoverLittleScale, littleJump, softJump, bigJump, heavyJump,
           littlePush);

    Handle<IChip> _chip;
    CancellationSource _cts;
    bool _isPlayingStaticScale = false;
    bool _isPlayingScale = false;
    bool _isPlayingJump = false;
};

}
