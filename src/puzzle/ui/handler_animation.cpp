/*
 * Slides a panel between its shown and hidden points, at once through SetState or as an eased
 * tween that the caller can await. Show and Hide choose the point, timing and delay, and Move runs
 * the tween.
 */
#include "puzzle/ui/handler_animation.h"

#include "engine/scene/template.h"
#include "engine/tween/tween.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(EmptyHandlerAnimation);
REGISTER_TYPE(MoveHandlerAnimation);
REGISTER_TYPE(UIHandlerMoveConfig);

void MoveHandlerAnimation::SetState(bool shown) {
    _target->SetLocalPosition(PlaceOf(shown ? *_showPoint : *_hidePoint));
}

Task<> MoveHandlerAnimation::Show(ShowTypes type, CancellationToken ct) {
    return Move(*_showPoint, ConfigOf(type).Show, type == ShowTypes::Global ? _showDelay : 0, ct);
}

Task<> MoveHandlerAnimation::Hide(ShowTypes type, CancellationToken ct) {
    return Move(*_hidePoint, ConfigOf(type).Hide, type == ShowTypes::Global ? _hideDelay : 0, ct);
}

const UIHandlerMoveConfig& MoveHandlerAnimation::ConfigOf(ShowTypes type) const {
    return type == ShowTypes::Local ? *_localConfig : *_globalConfig;
}

Task<> MoveHandlerAnimation::Move(const Node& point, const TimedCurve& motion, float delay,
                                  const CancellationToken& ct) {
    // The destination is worked out once, as the move is set up; a point that shifts later does
    // not change it.
    return Tweens::LocalMove(_target, PlaceOf(point), motion.Time).SetEase(motion.Curve).SetDelay(delay).Wait(ct);
}

Vec3 MoveHandlerAnimation::PlaceOf(const Node& point) const {
    // The point may sit under another parent, so its world position is converted to the space of
    // the target's parent, in which local positions are set.
    return _target->Parent()->WorldToLocal(point.Position());
}

}
