/*
 * Gates vibrations by one flag, which starts as on, and passes the allowed ones to an injected
 * platform vibrator.
 */
#pragma once

#include "core/vibration/vibrate.h"
#include "platform/device.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Core::Vibration {

class VibrationController final : public IVibrate {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool value) override { _enabled = value; }
    void VibrateLight() override;
    void VibrateMedium() override;
    void VibrateDouble() override;

private:
    /* Does not check the flag itself; its caller must. */
    Task<> PlayDouble();

    Inject<Platform::IVibrator> _vibrator;
    bool _enabled = true;
};

}
