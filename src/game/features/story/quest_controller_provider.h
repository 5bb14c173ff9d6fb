#pragma once

#include "kits/building/quest_hooks.h"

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

/// Makes the quest controllers of the building stages, and holds the roadmap's hook.
class QuestControllerProvider : public virtual Object {
public:
    virtual Ref<StoryRoadmapHooksController> GetStoryRoadmapHooksController() const = 0;
};

}
