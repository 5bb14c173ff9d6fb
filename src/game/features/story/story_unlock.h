#pragma once

#include "runtime/task.h"

namespace Pelagrin::Game::Features::Story {

/// Announces the story once it can be entered.
class StoryUnlockRule : public virtual Object {
public:
    virtual bool CanUnlockStory() = 0;
    virtual Task<> StartFlow() = 0;
};

class IStoryUnlockService : public virtual Object {
public:
    virtual bool IsLocked() const = 0;
};

}
