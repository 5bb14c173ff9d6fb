#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game {

/// What the story is doing, for the features that show or hide themselves by it.
enum class StoryHelperState {
    None = 0,
    Idle = 1,
    PlayingCinematic = 2,
    PlayingRepair = 3,
    PlayingQte = 4,
    WaitingDecorInput = 5,
    WaitingSpecialInput = 6,
    WaitingChapterInput = 7,
    ComingSoon = 8,
};

/// Tells the story's tools what the story is waiting for.
class IStoryHelperService : public virtual Object {
public:
    virtual void SetCurrentState(StoryHelperState state) = 0;
    /// Swaps the current state with the one before it.
    virtual void SetPreviousState() = 0;
};

}
