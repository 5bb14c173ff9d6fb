#pragma once

#include "engine/ui/button.h"
#include "game/features/in_game_debug/debug_services.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Services {

/// While the automatic player is on, this clicks a full-screen story item's button after three seconds, even if the
/// button takes no taps. The wait belongs to the button, so this value need not be kept.
struct AutoPlayerFullScreenItem {
    AutoPlayerFullScreenItem(Button& button, const Features::InGameDebug::IAutoPlayer& autoPlayer) {
        if (autoPlayer.IsAutoPlayer())
            AutoSkipFullScreenItem(button);
    }

private:
    static void AutoSkipFullScreenItem(Button& button) {
        After(3, {&button, [&button] { button.OnClick.Invoke(); }});
    }
};

}
