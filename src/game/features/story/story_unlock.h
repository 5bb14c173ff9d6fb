#pragma once

#include "runtime/task.h"

namespace Pelagrin::Game::Features::Story {

/// Announces the story once it can be entered.
class IStoryUnlockRule : public virtual Object {
public:
    /// The story is open and has not been announced yet: the main screen stays locked while the announcement runs.
    virtual bool CanUnlockStory() = 0;
    /// The main screen's step after a level: the one-time popup whose cards fly into the story button.
    virtual Task<> StartFlow() = 0;
};

/// Whether the story can be entered, from which level, and whether the player has been told that it can.
class IStoryUnlockService : public virtual Object {
public:
    /// Counts a player who has already played into the story as told.
    virtual bool IsLocked() const = 0;
    virtual int UnlockAfterLevel() const = 0;
    virtual bool IsStoryUnlockTutorialShown() const = 0;
    virtual void SetStoryUnlockTutorialShown(bool isShown) = 0;
};

}
