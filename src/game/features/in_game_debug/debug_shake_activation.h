#pragma once

#include "runtime/cancellation.h"
#include "runtime/event.h"
#include "runtime/inject.h"
#include "runtime/math.h"
#include "runtime/task.h"

namespace Pelagrin::Platform {
class IAccelerometer;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// Raises its event when the phone is shaken: when a reading moves far from the slow average of the readings before
/// it. After each shake it waits out its cooldown.
class DebugShakeActivation final : public Object {
public:
    static constexpr float AccelerometerUpdateInterval = 1.0F / 60;
    static constexpr float LowPassKernelWidthInSeconds = 1.0F;
    static constexpr float LowPassFilterFactor = AccelerometerUpdateInterval / LowPassKernelWidthInSeconds;

    /// The squared distance from the average that counts as a shake is twice the power.
    DebugShakeActivation(float shakePower, float cooldown)
        : _shakeDetectionThreshold(shakePower + shakePower), _cooldown(cooldown) {}

    Event<> OnShakeOccured;

    /// Starts watching, until the source is cancelled.
    void InputLoop(CancellationSource source);
    /// Takes one reading into the average.
    bool IsShaking();

    /// One step of the filter: moves `average` toward `reading` and answers whether the reading is a shake.
    static bool IsShake(Vec3& average, Vec3 reading, float threshold);

private:
    Task<> Loop(CancellationToken token);

    Inject<Platform::IAccelerometer> _accelerometer;
    const float _shakeDetectionThreshold;
    const float _cooldown;
    Vec3 _currentAcceleration{};
};

}
