#pragma once

#include "puzzle/chip/mechanics_effect.h"
#include "runtime/streams.h"

namespace Mahjong::Field {
class IFieldManager;
}

namespace Mahjong::Chip {

/// Rocks a tile that a blocker holds when it is tapped.
class WrongEffect : public Component, public Core::PoolSystem::IReset {
public:
    /// Suppresses `PlayWrong` alone.
    bool Disabled = false;

    void PlayWrong();
    void PlayForce() { Play(baseAnimation); }
    void PlaySoft() { Play(softAnimation); }
    void Play(const AnimSettings& settings);

    void ResetState() override;

private:
    void Stop();
    Task<> Shake(AnimSettings settings);

    AnimSettings baseAnimation, softAnimation;
    FIELDS(baseAnimation, softAnimation);
};

/// Swells a tile, or a blocker's group, under the finger.
class HoverEffect : public Component {
public:
    void HoverEnter() { Rescale(_hoverScale); }
    void HoverExit() { Rescale(Vec2(1)); }
    /// A running swell carries on.
    void ForceExit() { GetNode().SetLocalScale(1); }
    /// Swollen, or on its way there or back.
    bool IsBusy() const { return _rescale.IsActive() || _target != Vec2(1); }
    /// Heads for its scale again, after something else has changed it.
    void Resume() { Rescale(_target); }

private:
    void WhenDisabled() override;
    void Rescale(Vec2 scale);
    bool Step();

    Vec2 _hoverScale{1};
    /// Per frame.
    float _scaleSpeed = 0;
    FIELDS(_hoverScale, _scaleSpeed);

    Vec2 _target{1};
    Subscription _rescale;
};

/// Grows a tile from nothing when it gets its first layer, the lower layers first.
class SpawnEffect : public Component {
public:
    bool IsMove() const { return _isMove; }
    int Layer() const { return _layer; }

private:
    void WhenCreated() override;
    void SetLayer(int layer);
    Task<> ScaleRoutine(Vec3 target, float speed);

    InjectOptional<Field::IFieldManager> _fieldManager;
    Subscription _firstLayer;
    int _layer = 0;
    bool _isMove = false;
};

}
