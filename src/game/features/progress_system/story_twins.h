#pragma once

#include "game/features/progress_system/story_progress.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::ProgressSystem {

/// As a member, the default or the special one of two services: whichever belongs to the story being played.
template <class Shared, class Default, class Special>
class StoryTwins {
public:
    Shared* Of(Core::Data::StoryType type) const {
        if (type == Core::Data::StoryType::Default)
            return _default.Get();
        return _special.Get();
    }
    Shared* operator->() const { return Of(_roadmapProvider->StoryType()); }

private:
    Inject<Default> _default;
    Inject<Special> _special;
    Inject<IStoryRoadmapProgressProvider> _roadmapProvider;
};

}
