/*
 * Moves the parts of a flower. The holder collects the appear, hide and move animations on and
 * under its node, and each of its operations starts all of one kind together. Shakes and
 * collisions it plays itself, as punches on its own node around the pose saved in `_start`. The
 * single animations read their node's pose when they are called and work from it, so the node
 * should be at rest by then.
 */
#include "puzzle/mechanics/slots/views/flower_animations.h"

#include "engine/tween/tween.h"
#include "puzzle/mechanics/views/over_time.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(FlowerViewAnimation);
REGISTER_TYPE(ScaleFlowerAppearAnimation);
REGISTER_TYPE(ScaleYFlowerAppearAnimation);
REGISTER_TYPE(FallHideFlowerAnimation);
REGISTER_TYPE(MoveFlowerAnimation);

void FlowerViewAnimation::WhenCreated() {
    _appearAnimations = GetComponentsInChildren<IAppearFlowerAnimation>();
    _hideAnimations = GetComponentsInChildren<IHideFlowerAnimation>();
    _moveAnimations = GetComponentsInChildren<IMoveFlowerAnimation>();
    // Taken before any animation has moved the node, since punches and the pool's reset both
    // return to it. The order follows the members of `Pose`.
    _start = {GetNode().LocalRotation(), GetNode().LocalPosition(), GetNode().LocalScale()};
}

void FlowerViewAnimation::ResetState() {
    // A part that was never active has no saved pose, and nothing has moved it either.
    if (!_start)
        return;
    GetNode().SetLocalRotation(_start->Rotation);
    GetNode().SetLocalPosition(_start->Position);
    GetNode().SetLocalScale(_start->Scale);
}

Task<> FlowerViewAnimation::Move(float time, CancellationToken ct) {
    return PlayAll(_moveAnimations, &IMoveFlowerAnimation::Move, time, ct);
}

Task<> FlowerViewAnimation::Hide(float time, CancellationToken ct) {
    return PlayAll(_hideAnimations, &IHideFlowerAnimation::Hide, time, ct);
}

Task<> FlowerViewAnimation::Appear(float time, CancellationToken ct) {
    return PlayAll(_appearAnimations, &IAppearFlowerAnimation::Appear, time, ct);
}

Task<> FlowerViewAnimation::Shake(float time, CancellationToken ct) {
    // A point on the unit circle, so the push is equally strong in every direction: 90 degrees
    // gives (0, 1), straight up by `_positionPunch`.
    const float angle = glm::radians(Random::Shared().Range(0.0f, 360.0f));
    return Punch(Vec2(std::cos(angle), std::sin(angle)) * _positionPunch, time, ct);
}

// The sideways share is at most half the downward one, which keeps the push within about 27
// degrees of straight down. Normalizing keeps its strength equal: (0.5, -1) becomes about (0.45,
// -0.89).
Task<> FlowerViewAnimation::Collide(float time, CancellationToken ct) {
    return Punch(glm::normalize(Vec2(Random::Shared().Range(-0.5f, 0.5f), -1)) * _collidePositionPunch, time, ct);
}

// Needs `_start`, so the part must have been active before. A punch swings around the pose it
// finds, so rotation and position are put back first; otherwise the offset of an unfinished jolt
// would become the new rest. The same callbacks run on kill, so a jolt that is cut short leaves no
// tilt or shift.
Task<> FlowerViewAnimation::Punch(Vec2 push, float time, const CancellationToken& ct) {
    const Callback<> straighten{this, [this] { GetNode().SetLocalRotation(_start->Rotation); }};
    const Callback<> putBack{this, [this] { GetNode().SetLocalPosition(_start->Position); }};
    straighten();
    putBack();
    const Tween turn = Tweens::PunchRotation(GetNode(), {0, 0, _rotationPunch}, time, _rotationVibration);
    const Tween shift = Tweens::PunchPosition(GetNode(), Vec3(push, 0), time, _positionVibration);
    return WhenAll(turn.SetEase(_rotationCurve).OnKill(straighten).Wait(ct, OnCancel::Throw), PunchScale(time, ct),
                   shift.SetEase(_positionCurve).OnKill(putBack).Wait(ct, OnCancel::Throw));
}

// Height is not put back first but blended from its present value to the saved one, with the punch
// on top. From 0.8 to 1, halfway, with the curve at 1 and a punch of 0.2, it is 1.2 * 0.9 = 1.08.
Task<> FlowerViewAnimation::PunchScale(float time, CancellationToken ct) {
    const auto setHeight = [this](float height) { GetNode().SetLocalScale({_start->Scale.x, height, 1}); };
    const auto punch = [this, setHeight, from = GetNode().LocalScale().y](float share) {
        setHeight((1 + _scaleCurve.Evaluate(share) * _scalePunch) * std::lerp(from, _start->Scale.y, share));
    };
    // Linear, because `_scaleCurve` already shapes the share.
    const Tween tween = Tweens::Value(this, 0.0f, 1.0f, time, punch).SetEase(Ease::Linear);
    return tween.OnKill({this, [this, setHeight] { setHeight(_start->Scale.y); }}).Wait(std::move(ct));
}

// The node's scale is read before it is overwritten, as it is the size to grow to. The tween's
// target mixes both: from (1, 0, 1) with axes (0, 1, 0) and an own scale of (0.8, 0.8, 1), it runs
// to (1, 0.8, 1), and the kill callback then sets the width to 0.8.
Task<> ScaleFlowerAppearAnimation::GrowFrom(Vec3 from, Vec3 axes, float time, const CancellationToken& ct) {
    const Vec3 scale = GetNode().LocalScale();
    GetNode().SetLocalScale(from);
    const float jitter = Random::Shared().Range(-_delayRandomize / 2, _delayRandomize / 2);
    const Tween grow = Tweens::Scale(GetNode(), glm::mix(from, scale, axes), time)
                           .SetEase(_scaleCurve)
                           .SetDelay(std::max(_delay + jitter, 0.0f))
                           .OnKill({this, [this, scale] { GetNode().SetLocalScale(scale); }});
    const Tween wiggle = Tweens::PunchRotation(GetNode(), {0, 0, _rotationPunch}, time, _rotationVibration)
                             .SetEase(_rotationCurve)
                             .SetDelay(_delay);
    return WhenAll(grow.Wait(ct, OnCancel::Throw), wiggle.Wait(ct, OnCancel::Throw));
}

Task<> ScaleYFlowerAppearAnimation::Appear(float time, CancellationToken ct) {
    // The extra time stretches the growth, the wiggle and the bounce alike; the delay comes on
    // top.
    const float total = time + _addTime;
    const Task<> grow = GrowFrom({1, 0, 1}, {0, 1, 0}, total, ct);
    const Tween bounce = Tweens::PunchPosition(GetNode(), _positionPunch, total, _positionVibration);
    return WhenAll(grow, bounce.SetEase(_positionCurve).SetDelay(_delay).Wait(ct, OnCancel::Throw));
}

// Every step is computed from the pose at the start, so nothing drifts. With `_positionY` at -2
// and its curve at 0.5, the part is 1 below its start.
Task<> FallHideFlowerAnimation::Hide(float time, CancellationToken ct) {
    const Vec3 position = GetNode().LocalPosition();
    const float angle = GetNode().LocalAngle();
    return OverTime(this, time, std::move(ct), [this, position, angle](float share) {
        GetNode().SetLocalPosition(position + Vec3(0, _positionY * _positionCurve.Evaluate(share), 0));
        GetNode().SetLocalAngle(angle + _rotation * _rotationCurve.Evaluate(share));
    });
}

// The curve has to end at 0 for the part to be back in its place when the slide is over.
Task<> MoveFlowerAnimation::Move(float time, CancellationToken ct) {
    return OverTime(this, time, std::move(ct), [this, position = GetNode().LocalPosition()](float share) {
        GetNode().SetLocalPosition(position + Vec3(_positionX * _curve.Evaluate(share), 0, 0));
    });
}

}
