#pragma once

#include "core/vibration/vibrate.h"
#include "runtime/loop.h"

namespace Mahjong::Effects::TapticEffect {

/// The double pulse of a triplet's collapse.
inline Task<> CrashVibration(Handle<Core::Vibration::IVibrate> vibrator) {
    vibrator->VibrateLight();
    co_await Delay(0.1f);
    if (vibrator)
        vibrator->VibrateMedium();
}

}
