#pragma once

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "game/screens/core/core_names.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Screens::Components {

/// The sound and vibration with which every button of the screens answers. Hold it as a member of an injected object.
class ButtonFeedback {
public:
    void Tap() const {
        _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
        Vibrate();
    }
    void Vibrate() const { _vibrate->VibrateLight(); }

private:
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Vibration::IVibrate> _vibrate;
};

}
