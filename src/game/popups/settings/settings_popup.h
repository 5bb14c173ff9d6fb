#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

/// Switches that take effect, and are stored, as they are pressed. Their events carry the state that is asked for.
class ISettingsPopupView : public IView<> {
public:
    Event<> OnCloseClick;
    Event<bool> OnSoundClick;
    Event<bool> OnVoiceClick;
    Event<bool> OnMusicClick;
    Event<bool> OnVibrationClick;
    Event<bool> OnNotificationClick;
};

}
