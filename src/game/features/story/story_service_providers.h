/*
 * Forwards roadmap and chapter queries to the service of the story being played, so that callers
 * need not choose between the default and the special story. Neither class computes or caches
 * anything: scheduled flags, progress and rewards stay in the services, and a side effect of a
 * service's getter happens through these calls too. One roadmap query takes the story's type from
 * its caller instead.
 */
#pragma once

#include "game/features/progress_system/story_twins.h"
#include "game/features/story/story_services.h"

namespace Pelagrin::Game::Features::Story {

class StoryRoadmapProvider final : public IStoryRoadmapProvider {
public:
    bool IsRewardScheduled() override { return _service->IsRewardScheduled(); }
    bool IsLastStage(const std::string& stageId, const std::string& chapterId) override {
        return _service->IsLastStage(stageId, chapterId);
    }
    std::optional<std::string> LastGivenRewardStageId() const override { return _service->LastGivenRewardStageId(); }
    std::string GetChapterId(const std::string& stageId) override { return _service->GetChapterId(stageId); }
    std::optional<StageRewards> GetStageRewards(const std::string& id) override {
        return _service->GetStageRewards(id);
    }
    void SaveRewardClaimed() override { _service->SaveRewardClaimed(); }
    void TrySetRewardScheduled(const std::string& stageId) override { _service->TrySetRewardScheduled(stageId); }
    Ref<StoryRoadmapData> GetRoadmapData() override { return _service->GetRoadmapData(); }
    /* Picks the service by the given type, not by the story in play, so the data of the other
       story can be read without switching to it. */
    Ref<StoryRoadmapData> GetRoadmapDataFromStoryType(Core::Data::StoryType type) override {
        return _service.Of(type)->GetRoadmapData();
    }
    BuildingProgressData GetStageProgress() override { return _service->GetStageProgress(); }
    BuildingProgressData GetOwnStageProgress() override { return _service->GetOwnStageProgress(); }

private:
    /* The first argument is the interface that the calls above go through; the other two tell the
       default story's service from the special story's. */
    ProgressSystem::StoryTwins<IStoryRoadmapService, IStoryRoadmapDefaultService, IStoryRoadmapSpecialService> _service;
};

class StoryChapterProvider final : public IStoryChapterProvider {
public:
    bool IsRewardScheduled() override { return _service->IsRewardScheduled(); }
    bool IsQuestCompleted() override { return _service->IsQuestCompleted(); }
    void SetIsQuestCompleted(bool isCompleted) override { _service->SetIsQuestCompleted(isCompleted); }
    Core::ResourceSystem::ResourceBundle GetPrevRewards() override { return _service->GetPrevRewards(); }
    Core::ResourceSystem::ResourceBundle GetCurrentRewards() override { return _service->GetCurrentRewards(); }
    BuildingProgressData GetPrevProgress() override { return _service->GetPrevProgress(); }
    BuildingProgressData GetCurrentProgress() override { return _service->GetCurrentProgress(); }
    void SaveRewardClaimed() override { _service->SaveRewardClaimed(); }

private:
    /* A pair separate from the roadmap's: claiming a chapter's reward here makes no call to the
       roadmap service, and the other way round. */
    ProgressSystem::StoryTwins<IStoryChapterService, IStoryChapterDefaultService, IStoryChapterSpecialService> _service;
};

}
