/*
 * Works out the rewards and repair progress of story chapters, and keeps a saved flag that a
 * chapter's reward is due. The active stage, or the last visited building stage, leads to a
 * chapter, whose id is looked up in the rewards config or whose stages are counted. A quest
 * completion raises the flag and SaveRewardClaimed lowers it. The completion listener is attached
 * by the two flag queries, so one of them has to run before a completion can be heard.
 */
#include "game/features/story/chapter_services.h"

#include "core/services/norva_config_service.h"
#include "game/features/progress_system/store/saved_value.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/quest_controller_provider.h"

namespace Pelagrin::Game::Features::Story {

using namespace Core::Data;
using Core::ResourceSystem::ResourceBundle;
namespace SavedValue = ProgressSystem::SavedValue;

// The pointer leads into the config's own list, so it must not outlive that list. Null means the
// chapter has no rewards entry, which RewardsOf turns into an empty bundle.
const ChapterRewardsConfigData* StoryChapterService::GetProgressChapterData(const std::string& chapterId) const {
    const std::vector<ChapterRewardsConfigData>& entries = ChapterRewards().Data;
    const auto entry = std::ranges::find(entries, chapterId, &ChapterRewardsConfigData::Id);
    return entry == entries.end() ? nullptr : &*entry;
}

ResourceBundle StoryChapterService::RewardsOf(const std::string& chapterId) const {
    const ChapterRewardsConfigData* entry = GetProgressChapterData(chapterId);
    return entry ? ResourceBundle{entry->Rewards} : ResourceBundle();
}

// Needs an active stage. The reward getters take an empty id to mean that this stage belongs to no
// chapter, and fall back to the last visited building stage.
std::string StoryChapterService::ActiveChapterId() const {
    return RoadmapService().GetChapterId(RoadmapProgress().GetActiveStage()->Id);
}

ResourceBundle StoryChapterService::GetCurrentRewards() {
    if (const std::string chapterId = ActiveChapterId(); !chapterId.empty())
        return RewardsOf(chapterId);
    return RewardsOf(RoadmapService().GetChapterId(RoadmapProgress().GetLastVisitedBuildingStage()->Id));
}

ResourceBundle StoryChapterService::GetPrevRewards() {
    const std::string chapterId = ActiveChapterId();
    return chapterId.empty() ? GetCurrentRewards() : RewardsOf(RoadmapService().GetPrevChapterId(chapterId));
}

BuildingProgressData StoryChapterService::GetCurrentProgress() {
    return ProgressOfChapterWith(*RoadmapProgress().GetActiveStage());
}

// Takes no step back through the chapters: while the last visited building stage lies in the
// active stage's chapter, the result equals GetCurrentProgress.
BuildingProgressData StoryChapterService::GetPrevProgress() {
    return ProgressOfChapterWith(*RoadmapProgress().GetLastVisitedBuildingStage());
}

BuildingProgressData StoryChapterService::ProgressOfChapterWith(const Stage& stage) const {
    BuildingProgressData progress;
    for (const Ref<Stage>& each : RoadmapProgress().GetChapterByStage(stage.Id)->Stages) {
        // With five stages, one not a building and another marked IgnoreProgress, three count; if
        // two of those are visited, the result is 2 of 3.
        if (each->IgnoreProgress || !each->IsBuilding())
            continue;
        ++progress.AllRepairs;
        if (RoadmapProgress().GetStageStatus(each->Id) == StageStatus::Visited)
            ++progress.FinishedRepairs;
    }
    return progress;
}

void StoryChapterService::UpdateHooks() {
    const auto listener = _questControllerProvider->GetStoryRoadmapHooksController();
    // Both queries come through here, possibly many times, so the old subscription goes first to
    // keep the handler from piling up.
    listener->OnQuestCompleted.Unsubscribe(this);
    listener->OnQuestCompleted.Subscribe(this, &StoryChapterService::QuestCompletedFlow);
}

void StoryChapterService::QuestCompletedFlow(const std::string& stageId) {
    // Both stories' services hear every quest.
    if (!FindCountedStage(*RoadmapProgress().GetRoadmap(), stageId))
        return;
    // Finishing a counted stage in mid-chapter sets this flag alone; the saved one also needs a
    // rewards entry and the chapter's last stage.
    _isQuestCompleted = true;
    const std::string chapterId = RoadmapProgress().GetChapterId(stageId);
    if (GetProgressChapterData(chapterId) && RoadmapService().IsLastStage(stageId, chapterId))
        SavedValue::Write(_scheduledRewardKey, true);
}

bool StoryChapterService::IsRewardScheduled() {
    UpdateHooks();
    return SavedValue::Read<bool>(_scheduledRewardKey).value_or(false);
}

bool StoryChapterService::IsQuestCompleted() {
    UpdateHooks();
    return _isQuestCompleted;
}

void StoryChapterService::SaveRewardClaimed() {
    SavedValue::Write(_scheduledRewardKey, false);
}

ProgressSystem::IStoryRoadmapProgress& StoryChapterDefaultService::RoadmapProgress() const {
    return *_roadmapProgress;
}

const ChapterRewardsConfigContainer& StoryChapterDefaultService::ChapterRewards() const {
    return _configService->GetRoadmapChapterRewardsConfig();
}

ProgressSystem::IStoryRoadmapProgress& StoryChapterSpecialService::RoadmapProgress() const {
    return *_roadmapProgress;
}

const ChapterRewardsConfigContainer& StoryChapterSpecialService::ChapterRewards() const {
    return _configService->GetSpecialRoadmapChapterRewardsConfig();
}

}
