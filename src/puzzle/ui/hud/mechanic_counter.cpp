/*
 * Counts a displayed number towards its target by one per tick, in a loop that starts at creation
 * and ends with the view's destroy token. A new amount only replaces the target, so changes
 * between two ticks merge, while the badge itself punches at once.
 */
#include "puzzle/ui/hud/mechanic_counter.h"

#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(MechanicCounter);

void MechanicCounter::SetAmount(int amount) {
    _target = amount;
    // During a running punch a call still moves the target, but it starts no second punch.
    if (!_isPlaying)
        PunchBadge();
}

void MechanicCounter::WhenCreated() {
    _amount->SetText(std::to_string(_currant));
    CounterUpdate(DestroyToken());
}

Task<> MechanicCounter::CounterUpdate(CancellationToken ct) {
    while (!ct.IsCancelled()) {
        if (_currant != _target) {
            // From 3 to a target of 5 the label shows 4 and then 5; a lower target counts down the
            // same way.
            _currant += _currant < _target ? 1 : -1;
            _amount->SetText(std::to_string(_currant));
            // A punch returns to where it began, so the last one must end first.
            Tweens::CompleteAll(_counter);
            PlayScale(_counter, _miniPunchAnimation);
        }
        co_await Delay(_updateStep, ct);
    }
}

Task<> MechanicCounter::PunchBadge() {
    _isPlaying = true;
    co_await WhenAll(PlayScale(_root, _scaleAnimation), PlayRotation(_root, _rotateAnimation));
    _isPlaying = false;
}

Task<> MechanicCounter::PlayScale(Handle<Node> node, const Punch& punch) {
    return Tweens::PunchScale(node, Vec3(punch.Power), punch.Time, punch.Vibration).SetEase(punch.Curve).Wait();
}

Task<> MechanicCounter::PlayRotation(Handle<Node> node, const Punch& punch) {
    return Tweens::PunchRotation(node, {0, 0, punch.Power}, punch.Time, punch.Vibration).SetEase(punch.Curve).Wait();
}

}
