#pragma once

#include "core/data/remote/story_rewards_config.h"
#include "core/data/roadmap.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features::Story {

/// What a progress bar shows: the repairs of a building, or the building stages of a chapter.
struct BuildingProgressData {
    int AllRepairs = 0;
    int FinishedRepairs = 0;

    bool operator==(const BuildingProgressData&) const = default;
};

using StageRewards = std::vector<Core::Data::StoryRoadmapRewardData>;

struct StoryRoadmapData : virtual Object {
    /// Of the building that the current stage belongs to.
    BuildingProgressData Progress;
    OrderedMap<std::string, std::vector<Ref<Core::Data::Stage>>> Chapters;
    /// By stage id.
    OrderedMap<std::string, StageRewards> Rewards;
    /// The building stage that the player works on, or comes to next.
    Ref<Core::Data::Stage> CurrentStage;
};

/// What one story's roadmap service and the provider both answer.
class IRoadmapQueries : public virtual Object {
public:
    /// A quest's reward waits to be handed out. Reading this also starts listening to the quest in play.
    virtual bool IsRewardScheduled() = 0;
    /// Also true for a stage that the chapter does not count.
    virtual bool IsLastStage(const std::string& stageId, const std::string& chapterId) = 0;
    virtual std::optional<std::string> LastGivenRewardStageId() const = 0;
    /// Empty for a stage that no chapter holds.
    virtual std::string GetChapterId(const std::string& stageId) = 0;
    virtual std::optional<StageRewards> GetStageRewards(const std::string& stageId) = 0;
    virtual void SaveRewardClaimed() = 0;
    virtual void TrySetRewardScheduled(const std::string& stageId) = 0;
    /// Always the same object, with its progress and current stage brought up to date.
    virtual Ref<StoryRoadmapData> GetRoadmapData() = 0;
    /// The repairs of the building in play, over all of its stages: the way to its box.
    virtual BuildingProgressData GetStageProgress() = 0;
    /// The repairs of the stage in play alone.
    virtual BuildingProgressData GetOwnStageProgress() = 0;
};

class IStoryRoadmapService : public virtual IRoadmapQueries {
public:
    /// Empty for the first chapter; the last chapter for an unknown one.
    virtual std::string GetPrevChapterId(const std::string& currentChapterId) = 0;
};

class IStoryRoadmapDefaultService : public virtual IStoryRoadmapService {};

class IStoryRoadmapSpecialService : public virtual IStoryRoadmapService {
public:
    /// Whether the event is over, and the time that remains.
    Event<bool, TimeSpan> OnTimerUpdated;

    /// Ticks at once, and then five times a second until the local time has reached the date.
    virtual Subscription RunTimer(DateTime startDate, DateTime endDate) = 0;
};

/// Answers for the story being played.
class IStoryRoadmapProvider : public virtual IRoadmapQueries {
public:
    virtual Ref<StoryRoadmapData> GetRoadmapDataFromStoryType(Core::Data::StoryType type) = 0;
};

/// The reward for finishing a chapter. Reading either flag also starts listening to the quest in play.
class IChapterQueries : public virtual Object {
public:
    virtual bool IsRewardScheduled() = 0;
    /// Kept in memory only.
    virtual bool IsQuestCompleted() = 0;
    virtual void SetIsQuestCompleted(bool isCompleted) = 0;
    virtual Core::ResourceSystem::ResourceBundle GetPrevRewards() = 0;
    virtual Core::ResourceSystem::ResourceBundle GetCurrentRewards() = 0;
    /// Of the chapter that holds the last visited building stage.
    virtual BuildingProgressData GetPrevProgress() = 0;
    virtual BuildingProgressData GetCurrentProgress() = 0;
    virtual void SaveRewardClaimed() = 0;
};

class IStoryChapterService : public virtual IChapterQueries {};
class IStoryChapterDefaultService : public virtual IStoryChapterService {};
class IStoryChapterSpecialService : public virtual IStoryChapterService {};
/// Answers for the story being played.
class IStoryChapterProvider : public virtual IChapterQueries {};

class IStoryAnalyticsService : public virtual Object {
public:
    virtual void RoadmapOpened(const StoryRoadmapData& data, int completedStagesForQuest,
                               const std::string& chapterId) = 0;
    /// Throws when the data's current stage has no rewards.
    virtual void QuestRewardAvailable(const StoryRoadmapData& data, int completedStagesForQuest) = 0;
    virtual void QuestRewardClaimed(int repairs, int completedStagesForQuest, const StageRewards& rewards) = 0;
};

}
