/*
 * Runs a tile's swells and jumps as coroutines that hang on one shared cancellation source. Each
 * refuses to start off the field or while the flag of its own kind is set, waits out its delay,
 * and then lets `Animate` feed it the curve frame by frame. The tile's `OnMove` discards them all
 * together, while `PlayMove` stands apart from the flags and the source.
 */
#include "puzzle/chip/mechanics_effect.h"

#include "engine/tween/tween.h"
#include "puzzle/chip/feedback_effects.h"

namespace Mahjong::Chip {

REGISTER_TYPE(MechanicsEffect);

void MechanicsEffect::WhenCreated() {
    _chip = Handle<IChip>::Lasting(GetComponent<IChip>().Get());
    // Without an owner, the subscription outlasts the tile's trips through its pool.
    _chip->Transition().OnMove.Subscribe(Callback<>::Unowned([self = Handle<MechanicsEffect>::Lasting(this)] {
        if (self)
            self->DiscardEffects();
    }));
}

void MechanicsEffect::DiscardEffects() {
    // The fresh source is in place before the old one is cancelled, so an effect started by code
    // that the cancellation wakes gets a live token.
    std::exchange(_cts, CancellationSource()).Cancel();
}

Task<> MechanicsEffect::Animate(AnimSettings settings, std::function<void(float)> apply) {
    const CancellationToken token = _cts.Token();
    // The curve's value at 1 is never passed on, which is why `PlayScale` and `PlayJump` set the
    // closing pose themselves.
    for (float time = 0; time < settings.Time; time += FrameTime::Delta()) {
        apply(settings.Curve.Evaluate(time / settings.Time));
        co_await NextFrame(token);
    }
}

Task<> MechanicsEffect::PlayScale(AnimSettings settings, float delay) {
    if (!_chip->OnField() || _isPlayingScale)
        co_return;
    Node& node = GetNode();
    const Vec3 start = node.LocalScale();
    const Handle<HoverEffect> hover = GetComponent<HoverEffect>();
    bool touched = hover && hover->IsBusy();

    // A discard during the delay skips the swell but still reaches the clean-up below.
    if (!co_await SuppressCancellation(Wait(delay))) {
        _isPlayingScale = true;
        co_await SuppressCancellation(UnlessDiscarded(Animate(settings, [&](float share) {
            node.SetLocalScale(start + settings.Value * share);
            touched |= hover && hover->IsBusy();
        })));
        _isPlayingScale = false;
    }
    node.SetLocalScale(start);
    // A finger has come or gone meanwhile, so the scale to return to is no longer the one from before.
    if (touched && hover)
        hover->Resume();
}

Task<> MechanicsEffect::PlayStaticScale(AnimSettings settings, float delay) {
    if (!_chip->OnField() || _isPlayingStaticScale)
        co_return;
    const Vec3 start = GetNode().LocalScale();
    // A discard in here leaves before the flag is set, so there is nothing to undo.
    co_await Wait(delay);
    _isPlayingStaticScale = true;
    const Finally done([this] { _isPlayingStaticScale = false; });
    // `Value` is the scale to end at, not an amount added as in `PlayScale`: 1.1 means 1.1
    // whatever the start.
    co_await UnlessDiscarded(
        Animate(settings, [&](float share) { GetNode().SetLocalScale(Lerp(start, Vec3(settings.Value), share)); }));
}

Task<> MechanicsEffect::PlayJump(AnimSettings settings, float delay) {
    if (!_chip->OnField() || _isPlayingJump)
        co_return;
    const Vec3 start = GetNode().Position();
    // Set before the delay, so a second jump asked for during the wait is turned away.
    _isPlayingJump = true;
    const Finally done([this] { _isPlayingJump = false; });
    // A booster may lift the tile off the field in mid-air; from then on the tile is the booster's to move.
    const auto lift = [&](float height) {
        if (_chip->OnField())
            GetNode().SetPosition(start + Vec3(0, height, 0));
    };

    if (co_await SuppressCancellation(Wait(delay)))
        co_return;
    // With a `Value` of 0.5, a progress of 0.5 gives the full height of 0.5, and 0 or 1 gives the
    // ground.
    const bool discarded = co_await SuppressCancellation(
        UnlessDiscarded(Animate(settings, [&](float progress) { lift(settings.Value * std::sin(Pi * progress)); })));
    // After a discard the tile stays where it is, as the old position would pull back one that is
    // already on its way.
    if (!discarded)
        lift(0);
}

Task<> MechanicsEffect::PlayMove(Vec3 target, Curve curve, float time, CancellationToken externalToken) {
    return Tweens::Move(GetNode(), target, time).SetEase(std::move(curve)).Wait(externalToken, OnCancel::Throw);
}

}
