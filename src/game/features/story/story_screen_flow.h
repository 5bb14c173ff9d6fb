#pragma once

#include "runtime/object.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Story {

/// What a building stage asks of the story screen: the whole screen or the bar alone, brought back after a repair,
/// and closed while a repair plays.
class IStoryScreenFlow : public virtual Object {
public:
    virtual Task<> OpenStoryScreen(bool showBarOnly, bool spawnWithoutShowAnimation) = 0;
    virtual Task<> ShowStoryScreen() = 0;
    virtual Task<> CloseStoryScreen() = 0;
};

}
