/*
 * Declares one roadmap service for both stories and the two final classes that fit it to the
 * default and the special story. The public calls are declared once, in the base; what differs
 * comes in through the `Twin` given to the constructor and through four pure virtuals for progress
 * records, reward groups and the stages that count. Each story keeps its own injected progress
 * objects, while the base holds the caches and the shared services.
 */
#pragma once

#include "game/features/story/story_services.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class INorvaConfigService;
class IStoryProvider;
}
namespace Pelagrin::Game::Features::Player {
class IAvatarService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryDefaultRoadmapProgress;
class IStoryRoadmapProgress;
class IStorySpecialRoadmapProgress;
}
namespace Vantrel::Building {
class IStoryDefaultQuestProgress;
class IStoryQuestProgress;
class IStorySpecialQuestProgress;
}

namespace Pelagrin::Game::Features::Story {

class QuestControllerProvider;

/// What the two stories' roadmap services share. The chapter and reward tables are built on first use and kept.
class StoryRoadmapService : public virtual IStoryRoadmapService {
public:
    bool IsRewardScheduled() override;
    bool IsLastStage(const std::string& stageId, const std::string& chapterId) override;
    std::optional<std::string> LastGivenRewardStageId() const override;
    std::string GetChapterId(const std::string& stageId) override;
    std::string GetPrevChapterId(const std::string& currentChapterId) override;
    std::optional<StageRewards> GetStageRewards(const std::string& stageId) override;
    void SaveRewardClaimed() override;
    void TrySetRewardScheduled(const std::string& stageId) override;
    Ref<StoryRoadmapData> GetRoadmapData() override;
    BuildingProgressData GetStageProgress() override;
    BuildingProgressData GetOwnStageProgress() override;

protected:
    // The differences that are plain data. The two keys are bare pointers that the struct does not
    // own, so they must point to text that outlives the service, as the string constants of the
    // derived classes do.
    struct Twin {
        Core::Data::StoryType Type;
        const char* ScheduledRewardKey;
        const char* LastGivenRewardKey;
    };

    explicit StoryRoadmapService(Twin twin) : _twin(twin) {}

    // These four are pure virtual, so the base's constructor and destructor must not call them:
    // the derived object does not exist at that point.
    virtual ProgressSystem::IStoryRoadmapProgress& RoadmapProgress() const = 0;
    virtual Vantrel::Building::IStoryQuestProgress& QuestProgress() const = 0;
    virtual std::vector<Core::Data::StoryRoadmapRewardsData> RewardGroups() const = 0;
    virtual bool CountsTowardsChapter(const Core::Data::Stage& stage) const = 0;

    Inject<Core::Services::INorvaConfigService> _configService;

private:
    using ChapterTable = decltype(StoryRoadmapData::Chapters);
    using RewardTable = decltype(StoryRoadmapData::Rewards);

    // Not const, because the first call may have to fill the cache. Both hand out references into
    // the optionals below, so assigning to or resetting `_chapters` or `_rewards` invalidates what
    // a caller still holds.
    const ChapterTable& Chapters();
    const RewardTable& Rewards();
    std::vector<Ref<Core::Data::Stage>> StagesInChapterOf(const std::string& stageId);
    int VisitedStagesInChapterOf(const std::string& stageId);
    Ref<Core::Data::Stage> GetActiveStage();
    void UpdateHooks();
    /// A quest's end schedules its building's box only where the building's quest ends.
    void ScheduleRewardOfQuest(const std::string& stageId);

    Twin _twin;
    Inject<Player::IAvatarService> _avatarService;
    Inject<QuestControllerProvider> _questControllerProvider;
    Inject<Core::Services::IStoryProvider> _storyProvider;
    Inject<IStoryAnalyticsService> _analytics;
    // An empty optional means "not built yet", which is not the same as a table that was built and
    // has no entries.
    std::optional<ChapterTable> _chapters;
    std::optional<RewardTable> _rewards;
    Ref<StoryRoadmapData> _roadmapData;
};

class StoryRoadmapDefaultService final : public StoryRoadmapService, public IStoryRoadmapDefaultService {
public:
    // The names differ from those of the special service, so that a reward pending in one story is
    // not taken for one in the other.
    static constexpr auto SCHEDULED_REWARD_KEY = "is_roadmap_reward_scheduled";
    static constexpr auto LAST_GIVEN_REWARD_KEY = "last_given_reward_key";

    StoryRoadmapDefaultService();

private:
    ProgressSystem::IStoryRoadmapProgress& RoadmapProgress() const override;
    Vantrel::Building::IStoryQuestProgress& QuestProgress() const override;
    std::vector<Core::Data::StoryRoadmapRewardsData> RewardGroups() const override;
    bool CountsTowardsChapter(const Core::Data::Stage& stage) const override;

    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _roadmapProgress;
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _questProgress;
};

class StoryRoadmapSpecialService final : public StoryRoadmapService, public IStoryRoadmapSpecialService {
public:
    static constexpr auto SCHEDULED_REWARD_KEY = "is_special_roadmap_reward_scheduled";
    static constexpr auto LAST_GIVEN_REWARD_KEY = "last_given_special_reward_key";

    StoryRoadmapSpecialService();

    // Only the special story has a timer. The button and the popup follow it through the
    // interface's `OnTimerUpdated`.
    Subscription RunTimer(DateTime startDate, DateTime endDate) override;

private:
    ProgressSystem::IStoryRoadmapProgress& RoadmapProgress() const override;
    Vantrel::Building::IStoryQuestProgress& QuestProgress() const override;
    std::vector<Core::Data::StoryRoadmapRewardsData> RewardGroups() const override;
    // Every stage counts here, so the argument is not looked at.
    bool CountsTowardsChapter(const Core::Data::Stage&) const override { return true; }

    Inject<ProgressSystem::IStorySpecialRoadmapProgress> _roadmapProgress;
    Inject<Vantrel::Building::IStorySpecialQuestProgress> _questProgress;
};

/// The stage of that id, if the roadmap has it and it counts for progress.
Ref<Core::Data::Stage> FindCountedStage(const Core::Data::Roadmap& roadmap, const std::string& stageId);

}
