/*
 * Splits the chapter logic into a shared base and two final services, one for each roadmap. The
 * base does the lookups and counting, and asks three virtual accessors which roadmap service,
 * roadmap progress and rewards config to work on. Each derived service answers from its own
 * injected objects and hands the base its own save key, so that the reward flags of the two
 * stories stay apart.
 */
#pragma once

#include "game/features/story/roadmap_services.h"

namespace Pelagrin::Game::Features::Story {

/// What the two stories' chapter services share.
class StoryChapterService : public virtual IStoryChapterService {
public:
    bool IsRewardScheduled() override;
    bool IsQuestCompleted() override;
    void SetIsQuestCompleted(bool isCompleted) override { _isQuestCompleted = isCompleted; }
    Core::ResourceSystem::ResourceBundle GetPrevRewards() override;
    Core::ResourceSystem::ResourceBundle GetCurrentRewards() override;
    BuildingProgressData GetPrevProgress() override;
    BuildingProgressData GetCurrentProgress() override;
    void SaveRewardClaimed() override;

protected:
    // Keeps the pointer and not the text, so the key must outlive the service, as the string
    // literals passed below do.
    explicit StoryChapterService(const char* scheduledRewardKey) : _scheduledRewardKey(scheduledRewardKey) {}

    // These accessors must not be called from the base constructor, where the derived overrides
    // are not yet in place.
    virtual IStoryRoadmapService& RoadmapService() const = 0;
    virtual ProgressSystem::IStoryRoadmapProgress& RoadmapProgress() const = 0;
    virtual const Core::Data::ChapterRewardsConfigContainer& ChapterRewards() const = 0;

    Inject<Core::Services::INorvaConfigService> _configService;

private:
    const Core::Data::ChapterRewardsConfigData* GetProgressChapterData(const std::string& chapterId) const;
    Core::ResourceSystem::ResourceBundle RewardsOf(const std::string& chapterId) const;
    std::string ActiveChapterId() const;
    BuildingProgressData ProgressOfChapterWith(const Core::Data::Stage& stage) const;
    void UpdateHooks();
    void QuestCompletedFlow(const std::string& stageId);

    const char* _scheduledRewardKey;
    Inject<QuestControllerProvider> _questControllerProvider;
    // Lives in memory and starts false with each new service, unlike the scheduled reward, which
    // is read back from its saved value.
    bool _isQuestCompleted = false;
};

class StoryChapterDefaultService final : public StoryChapterService, public IStoryChapterDefaultService {
public:
    // A reward flag already saved under this key would no longer be found if the key changed.
    StoryChapterDefaultService() : StoryChapterService("is_roadmap_reward_chapter_scheduled") {}

private:
    IStoryRoadmapService& RoadmapService() const override { return *_roadmapService; }
    ProgressSystem::IStoryRoadmapProgress& RoadmapProgress() const override;
    const Core::Data::ChapterRewardsConfigContainer& ChapterRewards() const override;

    Inject<IStoryRoadmapDefaultService> _roadmapService;
    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _roadmapProgress;
};

class StoryChapterSpecialService final : public StoryChapterService, public IStoryChapterSpecialService {
public:
    StoryChapterSpecialService() : StoryChapterService("is_roadmap_special_reward_chapter_scheduled") {}

private:
    IStoryRoadmapService& RoadmapService() const override { return *_roadmapService; }
    ProgressSystem::IStoryRoadmapProgress& RoadmapProgress() const override;
    const Core::Data::ChapterRewardsConfigContainer& ChapterRewards() const override;

    Inject<IStoryRoadmapSpecialService> _roadmapService;
    Inject<ProgressSystem::IStorySpecialRoadmapProgress> _roadmapProgress;
};

}
