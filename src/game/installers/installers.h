#pragma once

#include "game/installers/install_phases.h"

#include <functional>
#include <vector>

namespace Pelagrin {
class Container;
class Node;
}

/// The two containers of the game. What goes into them, features register in their phases (installer_registry.h).
namespace Pelagrin::Game::Installers {

/// What lives for the whole run. Initializing this container starts the game.
struct GlobalInstaller {
    static void Install(Container& container);
    /// The same bindings in the same order, a phase a part, so that start-up can spread them over frames.
    static std::vector<std::function<void(Container&)>> Parts();
};

/// The features, which are made anew when the game starts over. What they put under `contextNode` goes with them.
struct LocalContainerInstaller {
    static void Install(Container& container, Node& contextNode);
};

}
