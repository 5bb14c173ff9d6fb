/*
 * Forwards the story's roadmap and reward events to the analytics service, adding the progress
 * context, which is fetched anew for each event.
 */
#include "game/features/story/story_analytics_service.h"

#include "game/services/analytics/analytics_service.h"

namespace Pelagrin::Game::Features::Story {

void StoryAnalyticsService::RoadmapOpened(const StoryRoadmapData& data, int completedStagesForQuest,
                                          const std::string& chapterId) {
    _analytics->TrackRoadmapOpened(data.Progress.FinishedRepairs, completedStagesForQuest, chapterId,
                                   _context->GetProgressContext());
}

void StoryAnalyticsService::QuestRewardAvailable(const StoryRoadmapData& data, int completedStagesForQuest) {
    // The current stage must be set and have an entry in the rewards, because at throws for a
    // missing id.
    _analytics->TrackRoadmapRewardAvailable(data.Progress.FinishedRepairs, completedStagesForQuest,
                                            data.Rewards.at(data.CurrentStage->Id), _context->GetProgressContext());
}

// Takes the repairs and rewards directly, so it needs no roadmap data or current stage.
void StoryAnalyticsService::QuestRewardClaimed(int repairs, int completedStagesForQuest, const StageRewards& rewards) {
    _analytics->TrackRoadmapRewardClaimed(repairs, completedStagesForQuest, rewards, _context->GetProgressContext());
}

}
