#pragma once

#include "engine/clips/animator.h"
#include "engine/input/pointer.h"
#include "engine/tween/tween.h"

namespace Pelagrin::Game::Utilities {

/// Sets a trigger a random while after its state is entered, so that an idle loop repeats with pauses.
class AnimatorDelay final : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator) override;
    void OnStateExit(Animator& animator) override;

private:
    std::string _triggerName;
    float _minDelaySeconds = 2;
    float _maxDelaySeconds = 5;

    FIELDS(_triggerName, _minDelaySeconds, _maxDelaySeconds);
};

/// Makes its node breathe, to draw the eye.
class PingPongScale final : public Component {
public:
    static Tween Pulse(Node& node);

private:
    void WhenEnabled() override;
    void WhenDisabled() override;

    Vec3 _restingScale{1};
};

/// Sets the trigger "Tap" of its node's animator on a click.
class TapAnimator final : public Component, public IPointerHandler {
public:
    void PointerClick(const PointerEvent& event) override;
};

}
