#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game::Features {

/// What a level pays, and the rule that shows it on the main screen.
struct MahjongInstaller {
    static void Install(Container& container);
};

}
