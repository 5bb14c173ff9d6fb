/*
 * Turns and scales a tile's node in answer to taps, to a finger and to its first layer. The
 * rocking and the growth are coroutines, while the hover scale is a per-frame subscription that
 * ends itself once the target is reached.
 */
#include "puzzle/chip/feedback_effects.h"

#include "puzzle/field/field_manager.h"

namespace Mahjong::Chip {

REGISTER_TYPE(WrongEffect);
REGISTER_TYPE(HoverEffect);
REGISTER_TYPE(SpawnEffect);

void WrongEffect::PlayWrong() {
    if (!Disabled)
        Play(baseAnimation);
}

void WrongEffect::Play(const AnimSettings& settings) {
    Stop();
    Shake(settings);
}

Task<> WrongEffect::Shake(AnimSettings settings) {
    for (float time = 0; time < settings.Time && !IsDestroyed(); time += FrameTime::Delta()) {
        // With a `Time` of 0.5 and a `Value` of 10, the frame at 0.25 s sets the angle to 10 times
        // the curve's value at 0.5. A `Time` of 0 skips the loop, so nothing is divided by it.
        GetNode().SetLocalAngle(settings.Value * settings.Curve.Evaluate(time / settings.Time));
        co_await NextFrame();
    }
    GetNode().SetLocalAngle(0);
}

void WrongEffect::Stop() {
    StopTasks();
    GetNode().SetLocalAngle(0);
}

void WrongEffect::ResetState() {
    Disabled = false;
    Stop();
}

void HoverEffect::WhenDisabled() {
    _rescale.Dispose();
    _target = Vec2(1);
}

void HoverEffect::Rescale(Vec2 scale) {
    if (!GetNode().IsActiveSelf())
        return;
    // The old subscription goes first, so that at most one is stepping the scale.
    _rescale.Dispose();
    _target = scale;
    if (!Step())
        return;
    _rescale = EveryFrame({this, [this] {
                               if (!Step())
                                   _rescale.Dispose();
                           }});
}

bool HoverEffect::Step() {
    const Vec3 scale = GetNode().LocalScale();
    if (glm::distance(Vec2(scale), _target) < 1e-5f)
        return false;
    GetNode().SetLocalScale(Vec3(MoveTowards(Vec2(scale), _target, _scaleSpeed), scale.z));
    return true;
}

void SpawnEffect::WhenCreated() {
    GetNode().SetLocalScale(0);
    _firstLayer = GetComponent<IChip>()->OnLayerChanged.Subscribe(this, &SpawnEffect::SetLayer);
}

void SpawnEffect::SetLayer(int layer) {
    // Later layer changes no longer reach this effect, so the tile grows only once.
    _firstLayer.Dispose();
    _layer = layer;
    ScaleRoutine(Vec3(1), 3);
}

Task<> SpawnEffect::ScaleRoutine(Vec3 target, float speed) {
    _isMove = true;
    // Layer 3 starts 0.3 s after layer 0.
    if (_layer > 0)
        co_await Delay(static_cast<float>(_layer) * 0.1f, DestroyToken());
    while (glm::distance(GetNode().LocalScale(), target) > 0.01f) {
        // The share is taken of the distance still left: at 60 frames a second `a` is -0.95, and
        // each frame covers about 0.197 of it.
        const float a = Clamp01(speed * FrameTime::Delta()) - 1;
        GetNode().SetLocalScale(Lerp(GetNode().LocalScale(), target, 1 + 2.2f * a * a * a + 1.2f * a * a));
        co_await NextFrame(DestroyToken());
    }
    if (_fieldManager)
        _fieldManager->OverlapUpdate();
    _isMove = false;
}

}
