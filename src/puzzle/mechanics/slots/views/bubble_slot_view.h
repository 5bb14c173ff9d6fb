/*
 * Declares the bubble's reactions and the timings and curves behind them. The spawn and the wobble
 * each have their own cancellation source, so a new wobble replaces the last one without touching
 * a spawn, and the hide can stop both.
 */
#pragma once

#include "engine/tween/curve.h"
#include "puzzle/mechanics/slots/views/slot_view_base.h"

namespace Mahjong::Mechanics {

/// A soap bubble round a slot. It wobbles when anything touches it, and bursts when it is collected.
class BubbleSlotView final : public MechanicSlotViewBase {
public:
    static constexpr const char* BOOM_EFFECT = "mechanic_bubbles_boom";
    static constexpr const char* SPAWN_EFFECT = "mechanic_bubbles_spawn";

    void Initialize(int index) override;
    void BoosterEnded(BoosterType booster) override;

private:
    void OnTapEnter() override;
    void OnInteract(ITrigger::Collides contact, Handle<Node> other) override;
    Task<> PlayHide(int order) override;
    Task<> PlaySpawn(CancellationToken ct);
    void PlayShuffle();

    Curve _xShuffleCurve;
    Curve _yShuffleCurve;
    float _shufflePower = 0;
    float _shuffleTime = 0;
    // Upper end of the random wait before the spawn; at 0 the bubble starts to grow at once.
    float _maxDelay = 0;
    float _spawnTime = 0;
    Curve _spawnCurveX;
    Curve _spawnCurveY;
    // Final scale of `_view` on both axes, while `_hideScaleX` is the final width of `_handler`.
    float _hideScale = 1;
    float _hideTime = 0;
    Curve _hideCurve;
    float _hideScaleX = 1;
    /// Grows and bursts.
    Handle<Node> _view;
    /// Wobbles.
    Handle<Node> _handler;
    FIELDS(_xShuffleCurve, _yShuffleCurve, _shufflePower, _shuffleTime, _maxDelay, _spawnTime, _spawnCurveX,
           _spawnCurveY, _hideScale, _hideTime, _hideCurve, _hideScaleX, _view, _handler);

    CancellationSource _spawnCts;
    CancellationSource _shuffleCts;
};

}
