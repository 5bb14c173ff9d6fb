#pragma once

#include "game/features/story/story_unlock.h"

/// The story cannot be entered yet, so it is never announced.
namespace Pelagrin::Game::Features::Story {

class PendingStoryUnlockRule final : public StoryUnlockRule {
public:
    bool CanUnlockStory() override { return false; }
    Task<> StartFlow() override { return {}; }
};

class PendingStoryUnlockService final : public IStoryUnlockService {
public:
    bool IsLocked() const override { return true; }
};

}
