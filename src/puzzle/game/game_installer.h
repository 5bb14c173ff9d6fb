#pragma once

#include "engine/scene/node.h"
#include "runtime/container.h"

namespace Mahjong::Game {

/// For a session's container: the turn input, the slot row, the game modes, and the boosters with their effects.
struct GameInstaller {
    static void Install(Container& container, Node& sceneRoot);
};

}
