#pragma once

#include "core/pools/reset.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "puzzle/mechanics/slots/slot_view.h"

namespace Mahjong::Mechanics {

class StaticViewBase : public Component, public IStaticSlotView, public Core::PoolSystem::IReset {
public:
    void ResetState() override {}
    void Dispose() override;
};

/// The pad under a frog.
class WaterLilyView final : public StaticViewBase {
public:
    /// Bobs, as the frog jumps off.
    void Play();

private:
    void WhenCreated() override { _startPosition = _view->LocalPosition(); }

    float _delay = 0;
    float _punchTime = 0;
    float _movePunch = 0;
    int _moveVibration = 0;
    Handle<Node> _view;
    FIELDS(_delay, _punchTime, _movePunch, _moveVibration, _view);

    Vec3 _startPosition{0};
    Tween _bob;
};

/// The tuft that an owl sits in.
class GrassStaticView final : public StaticViewBase {
public:
    /// Rustles, as the owl comes up.
    void PlaySpawn(CancellationToken ct);

private:
    float _punchTime = 0;
    float _punchDelay = 0;
    int _punchVibration = 0;
    Vec3 _punchPower{0};
    Curve _punchCurve;
    Handle<Node> _view;
    FIELDS(_punchTime, _punchDelay, _punchVibration, _punchPower, _punchCurve, _view);
};

}
