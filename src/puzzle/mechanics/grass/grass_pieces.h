#pragma once

#include "engine/render/sprite_renderer.h"
#include "puzzle/api/level_types.h"
#include "puzzle/mechanics/views/debris.h"

namespace Mahjong::Mechanics {

class IGrass {
public:
    virtual ~IGrass() = default;

    virtual void Initialize() = 0;
    virtual void Tap() = 0;
    virtual void Break() = 0;
    virtual void Play(EffectTypes effect) = 0;
};

/// One piece of the grass. Once broken it leaves its tile and ends by itself.
class LeafBase : public Component, public IGrass {
public:
    /// `Value` times `Curve`, over `Time` seconds.
    struct AnimSetting {
        float Time = 0;
        float Value = 0;
        Pelagrin::Curve Curve;
        FIELDS(Time, Value, Curve);

        float At(float share) const { return Curve.Evaluate(share) * Value; }
    };

    struct GravitySetting {
        float Power = 0;
        Vec2 Direction;
        Curve Scale;
        float Time = 0;
        float Gravity = 0;
        /// The most that it spins, either way.
        float Angular = 0;
        float Delay = 0;
        FIELDS(Power, Direction, Scale, Time, Gravity, Angular, Delay);
    };

    void Initialize() override {}
    /// Does nothing while the last answer is still playing.
    void Tap() final;
    /// It stirs once when the opening ends.
    void Play(EffectTypes effect) override;

protected:
    virtual Task<> AnswerTap() { return {}; }

    /// Swells along the axes that are 1.
    Task<> Swell(const AnimSetting& setting, Vec3 axes);
    Task<> Rock(AnimSetting setting);
    Task<> FadeAway(AnimSetting setting);
    void FallAway(const GravitySetting& setting);

    /// Fires when the piece breaks.
    CancellationSource _cts;
    /// A tap's answer, or the growing in.
    Task<> _motion;

private:
    Task<> Stir();

    Inject<BlockerDebris> _debris;
};

/// A large leaf: it stretches when tapped, and fades.
class BigPartView : public LeafBase {
public:
    void Break() override { FadeAway(fadeSettings); }

private:
    Task<> AnswerTap() override { return Swell(tapSettings, {0, 1, 0}); }

    AnimSetting fadeSettings, tapSettings;
    FIELDS(fadeSettings, tapSettings);
};

/// Ground that never moves, and fades.
class FadePartView : public LeafBase {
public:
    void Break() override { FadeAway(fadeSettings); }

private:
    AnimSetting fadeSettings;
    FIELDS(fadeSettings);
};

/// Grows in when the opening ends, pulses when tapped, and falls.
class FlowerView : public LeafBase {
public:
    void Initialize() override { GetNode().SetActive(false); }
    void Play(EffectTypes effect) override;
    void Break() override { FallAway(gravitySetting); }

private:
    Task<> AnswerTap() override { return Swell(tapSettings, Vec3(1)); }
    Task<> Grow();

    GravitySetting gravitySetting;
    AnimSetting tapSettings, showSettings;
    FIELDS(gravitySetting, tapSettings, showSettings);
};

/// Stretches and rocks when tapped, and falls.
class SmallLeaf : public LeafBase {
public:
    void Break() override { FallAway(gravitySetting); }

private:
    Task<> AnswerTap() override { return WhenAll(Swell(tapSettings, {0, 1, 0}), Rock(tapSettingsShake)); }

    GravitySetting gravitySetting;
    AnimSetting tapSettings, tapSettingsShake;
    FIELDS(gravitySetting, tapSettings, tapSettingsShake);
};

}
