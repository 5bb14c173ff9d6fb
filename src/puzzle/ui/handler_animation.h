#pragma once

#include "engine/scene/component.h"
#include "engine/tween/curve.h"
#include "runtime/task.h"

namespace Mahjong::UI {

/// Whether the whole screen moves, each panel after its own delay, or one panel alone and at once.
ENUM(ShowTypes, Global = 0, Local = 1);

/// How a panel comes and goes. A cancelled move stops where it is, and its task ends normally.
class IHandlerAnimation : public virtual Object {
public:
    virtual void SetState(bool shown) = 0;
    virtual Task<> Show(ShowTypes type, CancellationToken ct) = 0;
    virtual Task<> Hide(ShowTypes type, CancellationToken ct) = 0;
};

class HandlerAnimationBase : public Component, public IHandlerAnimation {};

class EmptyHandlerAnimation final : public HandlerAnimationBase {
public:
    void SetState(bool shown) override {}
    Task<> Show(ShowTypes type, CancellationToken ct) override { return {}; }
    Task<> Hide(ShowTypes type, CancellationToken ct) override { return {}; }
};

/// The length and shape of one motion.
struct TimedCurve {
    float Time = 0;
    Pelagrin::Curve Curve;

    FIELDS(Time, Curve);
};

class UIHandlerMoveConfig final : public Object {
public:
    TimedCurve Show;
    TimedCurve Hide;

    FIELDS(Show, Hide);
};

/// Slides a panel between two points.
class MoveHandlerAnimation final : public HandlerAnimationBase {
public:
    void SetState(bool shown) override;
    Task<> Show(ShowTypes type, CancellationToken ct) override;
    Task<> Hide(ShowTypes type, CancellationToken ct) override;

private:
    const UIHandlerMoveConfig& ConfigOf(ShowTypes type) const;
    Task<> Move(const Node& point, const TimedCurve& motion, float delay, const CancellationToken& ct);
    /// Local, so that a move stays on course when the window changes size.
    Vec3 PlaceOf(const Node& point) const;

    Ref<UIHandlerMoveConfig> _globalConfig;
    Ref<UIHandlerMoveConfig> _localConfig;
    float _showDelay = 0;
    float _hideDelay = 0;
    Handle<Node> _target;
    Handle<Node> _hidePoint;
    Handle<Node> _showPoint;

    FIELDS(_globalConfig, _localConfig, _showDelay, _hideDelay, _target, _hidePoint, _showPoint);
};

}
