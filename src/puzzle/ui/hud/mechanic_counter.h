/*
 * Describes a counting badge and the interfaces under which it can be requested. The interfaces
 * add nothing of their own and share one virtual base, so the single `SetAmount` override answers
 * through whichever of them the caller holds.
 */
#pragma once

#include "engine/tween/curve.h"
#include "puzzle/ui/ui_view.h"
#include "runtime/task.h"

namespace Mahjong::UI {

class IMechanicCounter : public virtual IUIView {
public:
    virtual void SetAmount(int amount) = 0;
};

// One for each slot mechanic, so that each has a template of its own.
class IFrogsCounter : public virtual IMechanicCounter {};
class IFlowersCounter : public virtual IMechanicCounter {};
class IBubbleCounter : public virtual IMechanicCounter {};
class IOwlCounter : public virtual IMechanicCounter {};
class ITilesCounter : public virtual IMechanicCounter {};
class IFruitsCounter : public virtual IMechanicCounter {};

/// A badge that counts, one step at a time, towards the amount it was given.
class MechanicCounter final : public UIView,
                              public IFrogsCounter,
                              public IFlowersCounter,
                              public IBubbleCounter,
                              public IOwlCounter,
                              public ITilesCounter,
                              public IFruitsCounter {
public:
    void SetAmount(int amount) override;

private:
    struct Punch {
        int Vibration = 0;
        // For a scale punch it applies to all three axes; for a rotation it is the angle about z
        // alone.
        float Power = 0;
        float Time = 0;
        Pelagrin::Curve Curve;

        FIELDS(Vibration, Power, Time, Curve);
    };

    void WhenCreated() override;
    Task<> CounterUpdate(CancellationToken ct);
    Task<> PunchBadge();
    static Task<> PlayScale(Handle<Node> node, const Punch& punch);
    static Task<> PlayRotation(Handle<Node> node, const Punch& punch);

    // The pause between two steps of the count: at 0.1 a change by 10 takes about ten such pauses.
    float _updateStep = 0.1f;
    Punch _scaleAnimation;
    Punch _rotateAnimation;
    // Played on `_counter` at each step of the count, while the two above play on `_root`.
    Punch _miniPunchAnimation;
    Handle<Text> _amount;
    Handle<Node> _root;
    Handle<Node> _counter;
    bool _isPlaying = false;
    // The number on display. The loop does nothing while it equals `_target`.
    int _currant = 0;
    int _target = 0;

    FIELDS(_updateStep, _scaleAnimation, _rotateAnimation, _miniPunchAnimation, _amount, _root, _counter);
};

}
