/*
 * Gives each kind of vibration its own cooldown and drops requests that come too early, so a light
 * one never holds back a double.
 */
#include "puzzle/mechanics/mechanics_vibration.h"

#include "runtime/loop.h"

namespace Mahjong::Mechanics {

bool MechanicsVibration::Vibration::TryStart() {
    if (FrameTime::Now() < ReadyAt)
        return false;
    // Only an accepted request restarts the wait: after a light one at 10.0, one at 10.05 is
    // dropped and one at 10.11 passes.
    ReadyAt = FrameTime::Now() + Cooldown;
    return true;
}

void MechanicsVibration::VibrateLight() {
    if (_light.TryStart())
        _vibrate->VibrateLight();
}

void MechanicsVibration::VibrateMedium() {
    if (_medium.TryStart())
        _vibrate->VibrateMedium();
}

void MechanicsVibration::VibrateDouble() {
    if (_double.TryStart())
        _vibrate->VibrateDouble();
}

}
