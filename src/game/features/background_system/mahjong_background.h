#pragma once

#include "runtime/task.h"

namespace Pelagrin {
class Container;
class Node;
}

namespace Pelagrin::Game::Features::BackgroundSystem {

/// The place behind the board.
class IMahjongBackgroundHandler : public virtual Object {
public:
    /// Takes the picture over, and destroys the one before it.
    virtual void Accept(Handle<Node> background) = 0;
    virtual void SetState(bool shown) = 0;
};

class IMahjongBackgroundLoader : public virtual Object {
public:
    /// Puts the calm version of the player's background behind the board. If it cannot be had, the old one stays.
    virtual Task<> LoadAndUpdateBackground() = 0;
};

struct MahjongBackgroundInstaller {
    static void Install(Container& container, Node& contextNode);
};

}
