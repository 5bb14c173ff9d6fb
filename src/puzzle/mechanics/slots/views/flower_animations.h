#pragma once

#include "core/pools/reset.h"
#include "engine/scene/component.h"
#include "engine/tween/curve.h"

// A flower is put together in its template: each part that moves has a holder, and beside it the ways it moves.
namespace Mahjong::Mechanics {

class IAppearFlowerAnimation : public virtual Object {
public:
    virtual Task<> Appear(float time, CancellationToken ct) = 0;
};

class IHideFlowerAnimation : public virtual Object {
public:
    virtual Task<> Hide(float time, CancellationToken ct) = 0;
};

class IMoveFlowerAnimation : public virtual Object {
public:
    virtual Task<> Move(float time, CancellationToken ct) = 0;
};

class IFlowerViewAnimation : public virtual Object {
public:
    virtual Task<> Move(float time, CancellationToken ct) = 0;
    virtual Task<> Hide(float time, CancellationToken ct) = 0;
    virtual Task<> Appear(float time, CancellationToken ct) = 0;
    virtual Task<> Shake(float time, CancellationToken ct) = 0;
    virtual Task<> Collide(float time, CancellationToken ct) = 0;
};

/// Starts one operation on all the parts, and ends when they all have.
template <class Part>
Task<> PlayAll(const std::vector<Handle<Part>>& parts, Task<> (Part::*operation)(float, CancellationToken), float time,
               const CancellationToken& ct) {
    std::vector<Task<>> running;
    for (const Handle<Part>& part : parts)
        running.push_back(std::invoke(operation, *part, time, ct));
    return WhenAll(std::move(running));
}

/// The holder. It runs the animations on and under its node, shakes that node, and restores its pose in the pool.
class FlowerViewAnimation final : public Component, public IFlowerViewAnimation, public Core::PoolSystem::IReset {
public:
    Task<> Move(float time, CancellationToken ct) override;
    Task<> Hide(float time, CancellationToken ct) override;
    Task<> Appear(float time, CancellationToken ct) override;
    /// Pushes it in any direction.
    Task<> Shake(float time, CancellationToken ct) override;
    /// Pushes it downwards.
    Task<> Collide(float time, CancellationToken ct) override;
    void ResetState() override;

private:
    struct Pose {
        Vec3 Rotation;
        Vec3 Position;
        Vec3 Scale;
    };

    void WhenCreated() override;
    Task<> Punch(Vec2 push, float time, const CancellationToken& ct);
    Task<> PunchScale(float time, CancellationToken ct);

    float _scalePunch = 0;
    Curve _scaleCurve;
    float _collidePositionPunch = 0;
    float _positionPunch = 0;
    Curve _positionCurve;
    int _positionVibration = 0;
    float _rotationPunch = 0;
    int _rotationVibration = 0;
    Curve _rotationCurve;
    FIELDS(_scalePunch, _scaleCurve, _collidePositionPunch, _positionPunch, _positionCurve, _positionVibration,
           _rotationPunch, _rotationVibration, _rotationCurve);

    /// None until the part has first been active.
    std::optional<Pose> _start;
    std::vector<Handle<IAppearFlowerAnimation>> _appearAnimations;
    std::vector<Handle<IHideFlowerAnimation>> _hideAnimations;
    std::vector<Handle<IMoveFlowerAnimation>> _moveAnimations;
};

/// Pops in from nothing, with a wiggle.
class ScaleFlowerAppearAnimation : public Component, public IAppearFlowerAnimation {
public:
    Task<> Appear(float time, CancellationToken ct) override { return GrowFrom(Vec3(0), Vec3(1), time, ct); }

protected:
    /// Only the `axes` that are 1 grow; the others take their own scale again at the end.
    Task<> GrowFrom(Vec3 from, Vec3 axes, float time, const CancellationToken& ct);

    Curve _scaleCurve;
    float _delay = 0;
    float _delayRandomize = 0;
    Curve _rotationCurve;
    float _rotationPunch = 0;
    int _rotationVibration = 0;
    FIELDS(_scaleCurve, _delay, _delayRandomize, _rotationCurve, _rotationPunch, _rotationVibration);
};

/// Grows in height, with a wiggle and a bounce.
class ScaleYFlowerAppearAnimation final : public ScaleFlowerAppearAnimation {
public:
    Task<> Appear(float time, CancellationToken ct) override;

private:
    float _addTime = 0;
    Curve _positionCurve;
    Vec3 _positionPunch{0};
    int _positionVibration = 0;
    FIELDS_AFTER(ScaleFlowerAppearAnimation, _addTime, _positionCurve, _positionPunch, _positionVibration);
};

/// Turns and sinks while the flower leaves.
class FallHideFlowerAnimation final : public Component, public IHideFlowerAnimation {
public:
    Task<> Hide(float time, CancellationToken ct) override;

private:
    float _rotation = 0;
    Curve _rotationCurve;
    float _positionY = 0;
    Curve _positionCurve;
    FIELDS(_rotation, _rotationCurve, _positionY, _positionCurve);
};

/// Trails behind while the flower slides to another slot.
class MoveFlowerAnimation final : public Component, public IMoveFlowerAnimation {
public:
    Task<> Move(float time, CancellationToken ct) override;

private:
    Curve _curve;
    float _positionX = 0;
    FIELDS(_curve, _positionX);
};

}
