/*
 * Declares the story's analytics reporter, which callers use through its interface. It holds no
 * state of its own, just the two injected services: one sends the events, the other supplies the
 * progress context sent with them.
 */
#pragma once

#include "game/features/story/story_services.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Services {
class IAnalyticsService;
class IContextAnalytics;
}

namespace Pelagrin::Game::Features::Story {

class StoryAnalyticsService final : public IStoryAnalyticsService {
public:
    void RoadmapOpened(const StoryRoadmapData& data, int completedStagesForQuest,
                       const std::string& chapterId) override;
    void QuestRewardAvailable(const StoryRoadmapData& data, int completedStagesForQuest) override;
    void QuestRewardClaimed(int repairs, int completedStagesForQuest, const StageRewards& rewards) override;

private:
    Inject<Services::IAnalyticsService> _analytics;
    InjectLazy<Services::IContextAnalytics> _context;
};

}
