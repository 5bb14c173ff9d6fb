#pragma once

#include "runtime/container.h"

namespace Pelagrin::Game::Features::MainScreen {

/// What the main screen and the story screen share: the ways into the store and the puzzle, and their models.
struct ScreensInstaller {
    static void Install(Container& container);
};

}
