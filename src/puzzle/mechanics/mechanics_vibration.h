#pragma once

#include "core/vibration/vibrate.h"
#include "puzzle/api/game_services.h"
#include "runtime/inject.h"

namespace Mahjong::Mechanics {

/// Turns the many requests with which blockers answer one tap into one vibration of each kind.
class MechanicsVibration : public IMechanicsVibrationService {
public:
    void VibrateLight() override;
    void VibrateMedium() override;
    void VibrateDouble() override;

private:
    struct Vibration {
        float Cooldown = 0;
        double ReadyAt = 0;

        /// False while the last one is cooling down.
        bool TryStart();
    };

    Inject<Core::Vibration::IVibrate> _vibrate;
    Vibration _light{.Cooldown = 0.1f};
    Vibration _medium{.Cooldown = 0.15f};
    Vibration _double{.Cooldown = 0.3f};
};

}
