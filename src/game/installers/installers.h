#pragma once

#include "engine/scene/node.h"

/// Every binding of the game, in the order in which its objects are initialized. A feature adds one line at its place.
/// A feature that is not built yet is bound here as its stub from `game/pending` (`Pending…`), which answers "nothing
/// due" through the feature's own interface; building it replaces that line and deletes the stub.
namespace Pelagrin::Game::Installers {

/// What lives for the whole run. Initializing this container starts the game.
struct GlobalInstaller {
    static void Install(Container& container);
};

/// The features, which are made anew when the game starts over. What they put under `contextNode` goes with them.
struct LocalContainerInstaller {
    static void Install(Container& container, Node& contextNode);
};

}
