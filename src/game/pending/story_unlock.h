#pragma once

#include "runtime/task.h"

/// The story cannot be entered yet, so it is never announced.
namespace Pelagrin::Game::Features::Story {

class StoryUnlockRule : public virtual Object {
public:
    virtual bool CanUnlockStory() { return false; }
    virtual Task<> StartFlow() { return {}; }
};

class IStoryUnlockService : public virtual Object {
public:
    virtual bool IsLocked() const { return true; }
};

}
