/*
 * Small motions for idle interface elements: a delayed animator trigger, an endless scale pulse
 * and a trigger on a click. The pulse is also open to callers that have only a node, without the
 * component.
 */
#include "core/utilities/idle_motion.h"

#include "runtime/random.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Utilities {

REGISTER_TYPE(AnimatorDelay);
REGISTER_TYPE(PingPongScale);
REGISTER_TYPE(TapAnimator);

void AnimatorDelay::OnStateEnter(Animator& animator) {
    // The delayed call holds its own copy of the trigger name and does not read this behaviour
    // when it fires.
    After(Random::Shared().Range(_minDelaySeconds, _maxDelaySeconds), {&animator, [&animator, trigger = _triggerName] {
                                                                           if (animator.HasParameter(trigger))
                                                                               animator.SetTrigger(trigger);
                                                                       }});
}

void AnimatorDelay::OnStateExit(Animator& animator) {
    // A trigger that was set but not yet used would otherwise carry over to a later state.
    if (animator.HasParameter(_triggerName))
        animator.ResetTrigger(_triggerName);
}

Tween PingPongScale::Pulse(Node& node) {
    // The way up takes 1 s and the way back another, so one breath lasts 2 s.
    return Tweens::Scale(node, 1.08f, 1).SetEase(Ease::InCubic).SetLoops(Tween::Endless, LoopType::Yoyo);
}

void PingPongScale::WhenEnabled() {
    // Must be read before the pulse starts to change it.
    _restingScale = GetNode().LocalScale();
    Pulse(GetNode());
}

void PingPongScale::WhenDisabled() {
    Tweens::CompleteAll(GetNode());
    Tweens::KillAll(GetNode());
    // An endless tween has no end to jump to, and the next pulse would start from wherever this one was.
    GetNode().SetLocalScale(_restingScale);
}

void TapAnimator::PointerClick(const PointerEvent&) {
    GetComponent<Animator>()->SetTrigger("Tap");
}

}
