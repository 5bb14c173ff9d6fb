/*
 * Keeps the time of one tween and turns it into passes, callbacks and finished waits. Advance adds
 * frame time to a clock and calls Seek, which starts the tween on first use, plays through the
 * passes it skipped and shows the present one through the derived class. Kill is the single way
 * out: it releases the derived class, runs OnKill and settles the waits.
 */
#include "engine/tween/tween_state.h"

#include "runtime/scope.h"

#include <limits>

namespace Pelagrin::Detail {

namespace {

/// Frame times don't add up exactly: 18 frames of 1/60 s must end a tween of 0.3 s.
constexpr float TimeTolerance = 1e-4f;

}

TweenState::TweenState(Object* target, float seconds, Ease ease)
    : Easing(ease), PassSeconds(std::max(seconds, 0.0f)), _target(target), _startedOn(target),
      _scope(target ? &target->GetScope() : nullptr) {}

// A changed scope counts as lost, as for an object that went back to its pool. `_scope` is
// dereferenced last, once the target is known to be alive and still in it.
bool TweenState::HasLostTarget() const {
    return _scope && (!_target || &_target->GetScope() != _scope || _scope->IsClosed());
}

float TweenState::TotalSeconds() const {
    return Loops == Tween::Endless ? std::numeric_limits<float>::infinity() : PassSeconds * static_cast<float>(Loops);
}

void TweenState::Advance(float seconds) {
    _clock += seconds * TimeScale;
    if (const float position = _clock - Delay; position >= -TimeTolerance) {
        Seek(position >= TotalSeconds() - TimeTolerance ? TotalSeconds() : std::max(position, 0.0f));
    }
    // Seek only marks the end and leaves the tween alive, so that it can still be sought or
    // rewound; ending it is up to Advance.
    if (_completed) {
        Kill();
    }
}

void TweenState::Seek(float position) {
    auto stopped = [this] { return _ended || HasLostTarget(); };
    position = std::clamp(position, 0.0f, TotalSeconds());
    if (stopped() || position == _position) {
        return;
    }
    // A fresh or rewound tween stands at -1, so even Seek(0) counts as a forward move.
    const bool forward = position > std::exchange(_position, position);
    if (!std::exchange(_started, true)) {
        // Comes before Begin, so the callback can still change the value that the tween starts
        // from.
        OnStart();
        if (stopped()) {
            return;
        }
        Begin();
    }

    const bool atEnd = position >= TotalSeconds();
    // With passes of 0.5 s, position 1.2 lies in pass 2. An endless tween of no length moves on
    // one pass per call.
    const int pass = atEnd ? Loops - 1 : PassSeconds > 0 ? static_cast<int>(position / PassSeconds) : _pass + 1;
    // A long frame may skip passes. Each is still shown at its end and reported.
    while (_pass < pass && !stopped()) {
        ShowPass(1);
        OnStepComplete();
        ++_pass;
        if (Looping != LoopType::Yoyo && !stopped()) {
            Reset();
        }
    }
    if (stopped()) {
        return;
    }
    _pass = pass;
    ShowPass(atEnd || PassSeconds <= 0 ? 1 : position / PassSeconds - static_cast<float>(pass));
    if (forward && !stopped()) {
        OnUpdate();
    }
    if (!stopped() && std::exchange(_completed, atEnd) != atEnd && atEnd) {
        OnStepComplete();
        OnComplete();
    }
}

void TweenState::ShowPass(float share) {
    // Mirrored before easing, so the way back retraces the same curve.
    const bool backwards = Looping == LoopType::Yoyo && _pass % 2 == 1;
    Show(Easing.Evaluate(backwards ? 1 - share : share), Looping == LoopType::Incremental ? _pass : 0);
}

void TweenState::Rewind() {
    if (_position < 0 || _ended || HasLostTarget()) {
        return;
    }
    _position = -1;
    _pass = 0;
    _completed = false;
    Show(0, 0);
    Reset();
}

void TweenState::Complete() {
    const auto keepAlive = shared_from_this();
    // An endless tween stops just short of the end of its present pass.
    Seek(Loops == Tween::Endless ? std::nextafter(PassSeconds * static_cast<float>(_pass + 1), 0.0f) : TotalSeconds());
    Kill();
}

void TweenState::Kill() {
    // Set first, so a Kill from within a callback returns at once.
    if (std::exchange(_ended, true)) {
        return;
    }
    const auto keepAlive = shared_from_this();
    Release();
    // Callbacks may hold this tween, so dropping them is what frees it.
    OnStart = OnUpdate = OnStepComplete = OnComplete = nullptr;
    if (const Callback<> killed = std::exchange(OnKill, nullptr)) {
        RunGuarded(killed);
    }
    for (Waiter& waiter : std::exchange(_waiters, {})) {
        waiter.Cancellation.Dispose();
        waiter.Source.TrySet();
    }
}

Task<> TweenState::Wait(const CancellationToken& token, OnCancel onCancel) {
    const Task<> wait = _waiters.emplace_back().Source.GetTask();
    const Subscription cancellation = token.Register(Callback<>::Unowned([weak = weak_from_this(), wait, onCancel] {
        if (const auto self = weak.lock()) {
            self->CancelWait(wait, onCancel);
        }
    }));
    if (!wait.IsDone()) {
        _waiters.back().Cancellation = cancellation;
    }
    return wait;
}

void TweenState::CancelWait(const Task<>& wait, OnCancel onCancel) {
    const auto found = std::ranges::find(_waiters, wait.State().Get(),
                                         [](const Waiter& waiter) { return waiter.Source.GetTask().State().Get(); });
    if (found == _waiters.end()) {
        return;
    }
    const CompletionSource<> source = found->Source;
    // Removed before the tween ends, because Kill would settle it as a normal end.
    _waiters.erase(found);
    onCancel == OnCancel::Complete ? Complete() : Kill();
    if (onCancel == OnCancel::Throw) {
        source.TryCancel();
    } else if (onCancel != OnCancel::Abandon) {
        source.TrySet();
    }
}

}
