#pragma once

#include "engine/tween/curve.h"
#include "puzzle/ui/ui_view.h"
#include "runtime/task.h"

namespace Mahjong::UI {

/// The countdown of a timed level.
class ITimerView : public virtual IUIView {
public:
    virtual void SetInitialTime(float seconds) = 0;
    virtual void SetTime(float seconds) = 0;
    /// Shows that time was added.
    virtual void PlayEffect(CancellationToken ct) = 0;
    virtual void ShowTimeout() = 0;
    virtual void OnStart() = 0;
    virtual void OnStop() = 0;
    virtual void OnPause(bool paused) = 0;
    /// In the puzzle's world.
    virtual Vec3 GetTimerViewPosition() const = 0;
    /// Flies the start screen's clock into place, and then destroys it.
    virtual Task<> AnimateStartLevel(Handle<Node> from) = 0;
};

/// The countdown of the levels in which clock tiles add time.
class ISuperTimerView : public virtual ITimerView {};

class TimerView : public UIView, public virtual ITimerView {
public:
    void SetInitialTime(float seconds) override { SetTime(seconds); }
    void SetTime(float seconds) override;
    void PlayEffect(CancellationToken ct) override {}
    void ShowTimeout() override { SetTime(0); }
    void OnStart() override {}
    void OnStop() override {}
    void OnPause(bool paused) override {}
    Vec3 GetTimerViewPosition() const override;
    Task<> AnimateStartLevel(Handle<Node> from) override { return {}; }

protected:
    Inject<Field::IMahjongRoot> _root;
    Handle<Text> _text;

    FIELDS(_text);
};

class SuperTimerView final : public TimerView, public ISuperTimerView {
public:
    /// A pulse that is asked for while one runs is dropped.
    void PlayEffect(CancellationToken ct) override;
    void OnStart() override { Reveal(); }
    Task<> AnimateStartLevel(Handle<Node> from) override;

private:
    Task<> MoveAlarm(Handle<Node> target);
    void Reveal();

    Handle<Node> _timerIcon;
    float _scaleTime = 0.3f;
    float _scalePower = 0.3f;
    Curve _scaleCurve;
    Curve _flyScaleCurve;
    Curve _flyPositionCurve;
    float _moveDuration = 1;
    /// How far the clock's way bends sideways, in pixels of the layout.
    float _offset = 0;
    Task<> _pulse;

    FIELDS_AFTER(TimerView, _timerIcon, _scaleTime, _scalePower, _scaleCurve, _flyScaleCurve, _flyPositionCurve,
                 _moveDuration, _offset);
};

/// The label that flies from matched clocks to the countdown.
class IAddTimeView : public virtual IUIView {
public:
    /// Between two points of the puzzle's world. It disposes itself at the end, also of a cancelled flight.
    virtual Task<> Play(float addTime, Vec3 startPosition, Vec3 endPosition, CancellationToken ct) = 0;
};

class AddTimeView final : public UIView, public IAddTimeView {
public:
    Task<> Play(float addTime, Vec3 startPosition, Vec3 endPosition, CancellationToken ct) override;

private:
    Handle<Node> _view;
    float _bezierOffset = 0;
    Curve _pathFixed;
    float _flyDuration = 1;
    Curve _flySpeedCurve;
    Curve _scaleCurvePos;

    FIELDS(_view, _bezierOffset, _pathFixed, _flyDuration, _flySpeedCurve, _scaleCurvePos);
};

}
