#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game {

/// The story will have more states than the title card's.
enum class StoryHelperState { WaitingChapterInput };

/// Tells the story's tools what the story is waiting for. Nothing binds it yet.
class IStoryHelperService : public virtual Object {
public:
    virtual void SetCurrentState(StoryHelperState state) = 0;
};

}
