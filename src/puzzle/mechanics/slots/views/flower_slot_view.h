#pragma once

#include "puzzle/mechanics/slots/views/flower_animations.h"
#include "puzzle/mechanics/slots/views/slot_view_base.h"

namespace Mahjong::Mechanics {

/// Grows on the tray's rim, and floats away when it is collected. Three that leave together fan out.
class FlowerSlotView final : public MechanicSlotViewBase {
public:
    static constexpr int LAYER = 131;

    void Initialize(int index) override;
    void Move(Handle<Node> point) override { PlayMove(point, _moveCts.Restart(Ct())); }
    void BoosterEnded(BoosterType booster) override;
    void ResetState() override;

private:
    using Jolt = Task<> (IFlowerViewAnimation::*)(float, CancellationToken);

    void OnAwake() override { _animations = GetComponentsInChildren<IFlowerViewAnimation>(); }
    void OnTapEnter() override;
    void OnInteract(ITrigger::Collides contact, Handle<Node> other) override;
    Task<> PlayHide(int order) override;
    /// Cancelling `hurry` shows the flower at once.
    Task<> PlayAppear(CancellationToken hurry);
    Task<> PlayMove(Handle<Node> point, CancellationToken ct);
    Task<> PlayDestroySound();
    void PlayJolt(Jolt jolt);

    float _spawnMaxDelay = 0;
    float _appearTime = 0;
    float _shakeTime = 0;
    /// Between one flower of a collection and the next.
    float _fallMaxDelay = 0;
    float _fallTime = 0;
    /// Upwards.
    float _fallDistance = 0;
    Curve _fallMoveCurve;
    Curve _fallScaleCurve;
    float _moveDelay = 0;
    float _maxMoveDelay = 0;
    float _moveTime = 0;
    Curve _moveCurve;
    Handle<Node> _view;
    FIELDS(_spawnMaxDelay, _appearTime, _shakeTime, _fallMaxDelay, _fallTime, _fallDistance, _fallMoveCurve,
           _fallScaleCurve, _moveDelay, _maxMoveDelay, _moveTime, _moveCurve, _view);

    std::vector<Handle<IFlowerViewAnimation>> _animations;
    CancellationSource _appearCts;
    CancellationSource _shakeCts;
    CancellationSource _moveCts;
};

}
