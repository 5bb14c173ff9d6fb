#pragma once

#include <functional>
#include <vector>

#include "engine/scene/node.h"

/// Every binding of the game, in the order in which its objects are initialized. A feature adds one line at its place.
namespace Pelagrin::Game::Installers {

/// What lives for the whole run. Initializing this container starts the game.
struct GlobalInstaller {
    static void Install(Container& container);
    /// The same bindings in the same order, in parts, so that start-up can spread them over frames.
    static std::vector<std::function<void(Container&)>> Parts();
};

/// The features, which are made anew when the game starts over. What they put under `contextNode` goes with them.
struct LocalContainerInstaller {
    static void Install(Container& container, Node& contextNode);
};

}
