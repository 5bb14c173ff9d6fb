#pragma once

namespace Pelagrin::Game::Screens::Main::MainScreenSignals {

/// The main screen has opened.
struct ShowScreen {
    bool IsShown = true;
};

}
