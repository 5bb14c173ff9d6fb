#pragma once

#include "engine/tween/tween.h"

namespace Pelagrin::Detail {

/// The clock of one tween: delay, loops, callbacks and waits. What moves is up to the derived class.
class TweenState : public std::enable_shared_from_this<TweenState> {
public:
    /// Without a target it runs until it ends by itself.
    TweenState(Object* target, float seconds, Ease ease);
    virtual ~TweenState() = default;

    Curve Easing;
    float PassSeconds;
    float Delay = 0;
    int Loops = 1;
    LoopType Looping = LoopType::Restart;
    TimeKind Clock = TimeKind::Scaled;
    float TimeScale = 1;
    bool Relative = false;
    bool Paused = false;
    /// A sequence moves it, in place of the frame.
    bool Nested = false;

    Callback<> OnStart;
    Callback<> OnUpdate;
    Callback<> OnStepComplete;
    Callback<> OnComplete;
    Callback<> OnKill;

    const Handle<Object>& Target() const { return _target; }
    /// The object it was started on, dead or alive: what the running tweens are looked up by.
    const Object* StartedOn() const { return _startedOn; }
    bool HasEnded() const { return _ended; }
    bool HasLostTarget() const;
    /// Over all loops; infinite for an endless one.
    float TotalSeconds() const;
    float Elapsed() const { return std::max(_position, 0.0f); }

    void Advance(float seconds);
    /// Shows the moment `position` seconds after the delay. Callbacks run only on the way forward.
    void Seek(float position);
    /// Back to before its start, silently, so that it can run again.
    void Rewind();
    void Complete();
    void Kill();
    Task<> Wait(const CancellationToken& token, OnCancel onCancel);

protected:
    virtual void Begin() {}
    /// `pass` counts the earlier passes of an incremental loop.
    virtual void Show(float progress, int pass) = 0;
    virtual void Reset() {}
    virtual void Release() {}

private:
    struct Waiter {
        CompletionSource<> Source;
        Subscription Cancellation;
    };

    void ShowPass(float share);
    void CancelWait(const Task<>& wait, OnCancel onCancel);

    Handle<Object> _target;
    const Object* _startedOn;
    const Scope* _scope = nullptr;
    std::vector<Waiter> _waiters;
    float _clock = 0;
    float _position = -1;
    int _pass = 0;
    bool _started = false;
    bool _completed = false;
    bool _ended = false;
};

/// Writes the value for an eased progress, which may leave 0..1.
using TweenWriter = std::function<void(float progress)>;

/// Starts a tween, or none when the target is gone. `begin` runs when it first plays, and reads the start value.
Tween StartTween(Borrowed<Object> target, float seconds, Ease ease, std::function<TweenWriter(bool relative)> begin);

}
