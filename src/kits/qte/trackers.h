/*
 * Declares three progress models, each a settings class, a tracker and a nested factory that
 * builds the tracker from the settings. The shared base owns the frame loop and calls the
 * subclass's Step, so a model supplies only its state, its input handling and one step of motion.
 * Trackers keep a reference to their settings and read the values when they need them.
 */
#pragma once

#include "kits/qte/qte.h"

namespace Vantrel::Qte {

// A press adds the tap amount at once; holding then adds the hold amount per second.
class LinearProgressSettings final : public ProgressSettings {
public:
    float m_progressForTap = 0.1f;
    float m_progressForHold = 0;
    // Seconds counted from the release, not from the press.
    float m_regressDelay = 0.5f;
    /// Per second after the delay; below 0 the progress falls.
    float m_regressSpeed = 0;

    FIELDS(m_progressForTap, m_progressForHold, m_regressDelay, m_regressSpeed);
};

class SmoothProgressSettings final : public ProgressSettings {
public:
    // The progress pair applies while velocity is above 0, the regress pair at 0 or below.
    // Acceleration is used while the input is held, deceleration otherwise. All four are added to
    // the velocity, so a slowing rate must be negative.
    float m_progressAcceleration = 0;
    float m_progressDeceleration = 0;
    float m_regressAcceleration = 0;
    float m_regressDeceleration = 0;
    float m_velocityForTap = 0;
    float m_velocityMax = 1;
    // Also the velocity at which an idle tracker settles; below 0 the progress can fall.
    float m_velocityMin = 0;

    FIELDS(m_progressAcceleration, m_progressDeceleration, m_regressAcceleration, m_regressDeceleration,
           m_velocityForTap, m_velocityMax, m_velocityMin);
};

// Each signal is sent as its curve starts; an empty one is not sent.
class CooldownProgressSettings final : public ProgressSettings {
public:
    Pelagrin::Curve m_majorCurve;
    std::string m_majorSignal;
    Pelagrin::Curve m_minorCurve;
    std::string m_minorSignal;

    FIELDS(m_majorCurve, m_majorSignal, m_minorCurve, m_minorSignal);
};

/// Steps its progress once a frame until it reaches 1.
class ProgressTrackerBase : public IProgressTracker {
public:
    Pelagrin::Task<> Simulate(Pelagrin::CancellationToken token) override;

protected:
    virtual void Step(float deltaTime) = 0;
};

class LinearProgressTracker final : public ProgressTrackerBase {
public:
    explicit LinearProgressTracker(Pelagrin::Ref<LinearProgressSettings> settings) : _settings(std::move(settings)) {}

    float Progress() const override { return _progress; }
    void SetProgress(float value) override;
    void InputPressed() override;
    void InputReleased() override;

    class LinearProgressTrackerFactory final : public ProgressTrackerFactoryBase<LinearProgressSettings> {
        Pelagrin::Ref<IProgressTracker> Build(Pelagrin::Ref<LinearProgressSettings> settings) override {
            return Pelagrin::Make<LinearProgressTracker>(std::move(settings));
        }
    };

private:
    void Step(float deltaTime) override;

    float _progress = 0;
    bool _isInputHeld = false;
    // Absolute time, compared with FrameTime::Now(); a press leaves it alone because holding takes
    // precedence in Step.
    double _regressTime = 0;
    Pelagrin::Ref<LinearProgressSettings> _settings;
};

class SmoothProgressTracker final : public ProgressTrackerBase {
public:
    explicit SmoothProgressTracker(Pelagrin::Ref<SmoothProgressSettings> settings) : _settings(std::move(settings)) {}

    float Progress() const override { return _progress; }
    void SetProgress(float value) override;
    void InputPressed() override;
    void InputReleased() override { _isAccelerating = false; }

    class SmoothProgressTrackerFactory final : public ProgressTrackerFactoryBase<SmoothProgressSettings> {
        Pelagrin::Ref<IProgressTracker> Build(Pelagrin::Ref<SmoothProgressSettings> settings) override {
            return Pelagrin::Make<SmoothProgressTracker>(std::move(settings));
        }
    };

private:
    void Step(float deltaTime) override;

    float _progress = 0;
    // Kept between presses, so quick taps add up until a step limits it.
    float _velocity = 0;
    bool _isAccelerating = false;
    Pelagrin::Ref<SmoothProgressSettings> _settings;
};

class CooldownProgressTracker final : public ProgressTrackerBase {
public:
    explicit CooldownProgressTracker(Pelagrin::Ref<CooldownProgressSettings> settings)
        : _settings(std::move(settings)) {}

    /// Not clamped: it may pass 1.
    float Progress() const override;
    void SetProgress(float value) override;
    void InputPressed() override;
    void InputReleased() override {}

    class Factory final : public ProgressTrackerFactoryBase<CooldownProgressSettings> {
        Pelagrin::Ref<IProgressTracker> Build(Pelagrin::Ref<CooldownProgressSettings> settings) override {
            return Pelagrin::Make<CooldownProgressTracker>(std::move(settings));
        }
    };

private:
    void Step(float deltaTime) override;
    // Moves one curve's time on, or ends the curve and adds its last value to _fixedProgress.
    void Advance(std::optional<float>& time, const Pelagrin::Curve& curve, float deltaTime);
    void Send(const std::string& signal);

    // Empty means the curve is not running, which differs from 0, a curve that has just started.
    std::optional<float> _majorTime;
    std::optional<float> _minorTime;
    // Sum of the curves already finished; SetProgress replaces it and leaves running curves as
    // they are.
    float _fixedProgress = 0;
    Pelagrin::Ref<CooldownProgressSettings> _settings;
};

}
