/*
 * Plays the short punches of the pad and the tuft, each of which must start from the rest pose
 * because the views are reused.
 */
#include "puzzle/mechanics/slots/views/static_views.h"

#include "core/pools/pool_behavior.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(StaticViewBase);
REGISTER_TYPE(WaterLilyView);
REGISTER_TYPE(GrassStaticView);

void StaticViewBase::Dispose() {
    Core::PoolSystem::TryReturn(GetNode());
}

void WaterLilyView::Play() {
    // A killed bob leaves the pad wherever it was, so the saved position is restored before the
    // next punch; otherwise repeated plays would shift it.
    _bob.Kill();
    _view->SetLocalPosition(_startPosition);
    _bob = Tweens::PunchPosition(_view, {0, -_movePunch, 0}, _punchTime, _moveVibration).SetDelay(_delay);
}

void GrassStaticView::PlaySpawn(CancellationToken ct) {
    // A rustle that stopped in place would leave the pooled tuft out of shape.
    Tweens::CompleteAll(_view);
    Tweens::PunchScale(_view, _punchPower, _punchTime, _punchVibration)
        .SetEase(_punchCurve)
        .SetDelay(_punchDelay)
        .Wait(std::move(ct), OnCancel::Complete);
}

}
