#pragma once

#include "core/services/settings_progress.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Services {

/// Keeps sound and haptics in step with the player's switches, so that a screen only has to change the saved value.
class SettingsService final : public IInitializable {
public:
    void Initialize() override;

private:
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Services::IAudioProgress> _audioProgress;
    Inject<Core::Services::IVibrationProgress> _vibrationProgress;
};

}
