#pragma once

#include "runtime/container.h"

namespace Pelagrin::Game::Screens {

/// The story screen's signals and its notification query.
struct StoryScreenInstaller {
    static void Install(Container& container);
};

}
