#pragma once

#include "runtime/container.h"

namespace Pelagrin::Game::Components::Bubbles {

/// Binds the speech system, its bubble factory and the cutscene speech listener, each a single instance.
class SpeechInstaller {
public:
    static void Install(Container& container);
};

}
