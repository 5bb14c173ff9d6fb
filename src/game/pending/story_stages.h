#pragma once

#include "game/features/story/quest_controller_provider.h"

/// No building stage can be played yet, so nothing makes a quest controller and no quest completes.
namespace Pelagrin::Game::Features::Story {

class PendingQuestControllerProvider final : public QuestControllerProvider {
public:
    Ref<StoryRoadmapHooksController> GetStoryRoadmapHooksController() const override { return _listener; }

private:
    Ref<StoryRoadmapHooksController> _listener = New<StoryRoadmapHooksController>();
};

}
