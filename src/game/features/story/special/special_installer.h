#pragma once

#include "runtime/container.h"

namespace Pelagrin::Game::Features::Story::Special {

/// The special story's rules, popups and main-screen button. Its configuration service is bound with the services.
struct StorySpecialInstaller {
    static void Install(Container& container);
};

void InstallStorySpecialConversion(Container& container);
void InstallStorySpecialButton(Container& container);

}
