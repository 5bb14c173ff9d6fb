#pragma once

#include "kits/building/quest_hooks.h"

/// No building stage can be played yet, so nothing makes a quest controller and no quest completes.
namespace Pelagrin::Game::Features::Story {

/// The hook through which the roadmap and chapter services hear that the quest in play is complete.
class StoryRoadmapHooksController final : public Vantrel::Building::HooksStub {
public:
    Event<std::string> OnQuestCompleted;

    Task<> OnQuestComplete(std::string questId, CancellationToken) override {
        OnQuestCompleted.Invoke(questId);
        return {};
    }
};

class QuestControllerProvider final : public virtual Object {
public:
    Ref<StoryRoadmapHooksController> GetStoryRoadmapHooksController() const { return _listener; }

private:
    Ref<StoryRoadmapHooksController> _listener = New<StoryRoadmapHooksController>();
};

}
