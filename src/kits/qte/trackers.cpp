/*
 * Moves an event's progress by one of three models: a level pushed by taps and holds, a velocity,
 * or curves started by presses. Input calls only change state or send signals; Simulate steps that
 * state once a frame until progress reaches 1. The first two models clamp progress to 0..1, the
 * curve model sums a fixed part and its running curves.
 */
#include "kits/qte/trackers.h"

#include "runtime/loop.h"
#include "runtime/type_registry.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Qte {

using namespace Pelagrin;

REGISTER_TYPE(LinearProgressSettings);
REGISTER_TYPE(SmoothProgressSettings);
REGISTER_TYPE(CooldownProgressSettings);

namespace {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}

Task<> ProgressTrackerBase::Simulate(CancellationToken token) {
    // Tested before the step, so a tracker already at 1 finishes without stepping or waiting a
    // frame.
    while (Progress() < 1) {
        Step(FrameTime::Delta());
        co_await NextFrame(token);
    }
}

void LinearProgressTracker::SetProgress(float value) {
    _progress = Clamp01(value);
}

void LinearProgressTracker::InputPressed() {
    _progress = Clamp01(_progress + _settings->m_progressForTap);
    _isInputHeld = true;
}

void LinearProgressTracker::InputReleased() {
    _isInputHeld = false;
    // A release at 10 s with a delay of 0.5 lets regress begin on the first step later than 10.5.
    _regressTime = FrameTime::Now() + _settings->m_regressDelay;
}

void LinearProgressTracker::Step(float deltaTime) {
    if (_isInputHeld)
        _progress = Clamp01(_progress + _settings->m_progressForHold * deltaTime);
    else if (FrameTime::Now() > _regressTime)
        _progress = Clamp01(_progress + _settings->m_regressSpeed * deltaTime);
}

void SmoothProgressTracker::SetProgress(float value) {
    _progress = Clamp01(value);
}

void SmoothProgressTracker::InputPressed() {
    _isAccelerating = true;
    _velocity += _settings->m_velocityForTap;
}

void SmoothProgressTracker::Step(float deltaTime) {
    const SmoothProgressSettings& settings = *_settings;
    const float v = _velocity;
    float a = 0;
    if (!std::isnan(v)) {
        if (v > 0)
            a = _isAccelerating ? settings.m_progressAcceleration : settings.m_progressDeceleration;
        else
            a = _isAccelerating ? settings.m_regressAcceleration : settings.m_regressDeceleration;
    }
    const float u = v + a * deltaTime;
    const float w = u < settings.m_velocityMin ? settings.m_velocityMin : std::min(u, settings.m_velocityMax);
    // Share of the step counted as a ramp from v to w; the rest runs at w. With v = 0, a = 4,
    // deltaTime = 0.5 and a maximum of 1: u = 2, w = 1, c = 0.5, so progress gains 0.125 + 0.25.
    // Testing u == 0 first avoids dividing by zero.
    const float c = (u == 0 || w / u < 0) ? 0 : std::min(w / u, 1.0f);
    _progress = Clamp01(_progress + (v + w) / 2 * c * deltaTime + w * (1 - c) * deltaTime);
    _velocity = w;
}

float CooldownProgressTracker::Progress() const {
    const float major = _majorTime ? _settings->m_majorCurve.Evaluate(*_majorTime) : 0;
    const float minor = _minorTime ? _settings->m_minorCurve.Evaluate(*_minorTime) : 0;
    return _fixedProgress + major + minor;
}

void CooldownProgressTracker::SetProgress(float value) {
    _fixedProgress = Clamp01(value);
}

void CooldownProgressTracker::Send(const std::string& signal) {
    if (!signal.empty())
        SignalTriggered.Invoke(signal);
}

void CooldownProgressTracker::InputPressed() {
    // The minor curve starts only on a press while the major one runs; with both running a press
    // is ignored.
    if (!_majorTime) {
        _majorTime = 0;
        Send(_settings->m_majorSignal);
    } else if (!_minorTime) {
        _minorTime = 0;
        Send(_settings->m_minorSignal);
    }
}

void CooldownProgressTracker::Advance(std::optional<float>& time, const Curve& curve, float deltaTime) {
    if (!time)
        return;
    if (*time + deltaTime > curve.Duration()) {
        // Banks the curve's end value as its time is cleared, so progress keeps what the curve
        // gained. Any time past the end is dropped.
        _fixedProgress += curve.Evaluate(curve.Duration());
        time.reset();
    } else {
        *time += deltaTime;
    }
}

void CooldownProgressTracker::Step(float deltaTime) {
    Advance(_majorTime, _settings->m_majorCurve, deltaTime);
    Advance(_minorTime, _settings->m_minorCurve, deltaTime);
}

}
