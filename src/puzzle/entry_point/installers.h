#pragma once

#include "engine/scene/node.h"
#include "runtime/container.h"

namespace Mahjong::EntryPoint {

/// For the game's global container: the configuration and the level sequences.
struct MahjongGlobalInstaller {
    static void Install(Container& container);
};

/// For the game's local container: the level provider and `IMahjongProvider`.
struct MahjongLocalInstaller {
    /// The puzzle's scene goes under `root`. Without one it is a root of its own that outlives scene loads.
    static void Install(Container& container, Handle<Node> root = nullptr);
};

/// For the game's local container: `MahjongModel`.
struct MahjongCoreInstaller {
    static void Install(Container& container);
};

}
