/*
 * Turns light, medium and double vibrations into pulses of fixed length on the platform's vibrator
 * and logs them. The enabled flag is checked before a vibration starts; the double one then hands
 * over to a task that waits between its two pulses.
 */
#include "core/vibration/vibration_controller.h"

#include "core/logging/log.h"
#include "runtime/loop.h"

namespace Pelagrin::Core::Vibration {

namespace {

constexpr int LightMilliseconds = 5;
constexpr int MediumMilliseconds = 30;
constexpr float DoubleGapSeconds = 0.05f;

}

void VibrationController::VibrateLight() {
    if (!_enabled)
        return;
    _vibrator->Vibrate(LightMilliseconds);
    Log::Vibration::Info("Play Light");
}

void VibrationController::VibrateMedium() {
    if (!_enabled)
        return;
    _vibrator->Vibrate(MediumMilliseconds);
    Log::Vibration::Info("Play Medium");
}

void VibrationController::VibrateDouble() {
    if (_enabled)
        PlayDouble();
}

Task<> VibrationController::PlayDouble() {
    _vibrator->Vibrate(LightMilliseconds);
    // The flag is not read again after this gap, so switching vibration off meanwhile leaves the
    // second pulse to come.
    co_await Delay(DoubleGapSeconds);
    _vibrator->Vibrate(MediumMilliseconds);
    Log::Vibration::Info("Play Double");
}

}
