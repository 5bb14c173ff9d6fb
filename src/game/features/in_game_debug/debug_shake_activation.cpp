/*
 * Polls the accelerometer until cancelled and raises the shake event when a reading leaves the
 * running average, then sleeps for the cooldown before polling again.
 */
#include "game/features/in_game_debug/debug_shake_activation.h"

#include "platform/accelerometer.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::InGameDebug {

void DebugShakeActivation::InputLoop(CancellationSource source) {
    Loop(source.Token());
}

Task<> DebugShakeActivation::Loop(CancellationToken token) {
    // Starts the average at the present reading, so the first poll is not measured against zero.
    _currentAcceleration = _accelerometer->Acceleration();
    while (!token.IsCancelled()) {
        co_await WaitUntil([this] { return IsShaking(); }, token);
        OnShakeOccured.Invoke();
        co_await Delay(_cooldown, token);
    }
}

bool DebugShakeActivation::IsShaking() {
    return IsShake(_currentAcceleration, _accelerometer->Acceleration(), _shakeDetectionThreshold);
}

bool DebugShakeActivation::IsShake(Vec3& average, Vec3 reading, float threshold) {
    average += (reading - average) * LowPassFilterFactor;
    const Vec3 jolt = reading - average;
    return glm::dot(jolt, jolt) >= threshold;
}

}
