/*
 * Answers questions about a story's chapters, stages and rewards, and keeps track of a quest
 * reward from scheduling to claim. The base service holds the logic, while the default and special
 * services supply their own progress, reward groups and saved keys. Chapters and rewards are built
 * once as tables, but progress and the active stage are read anew for each GetRoadmapData. A
 * completed quest reaches ScheduleRewardOfQuest through a hook, which sets a saved flag;
 * IsRewardScheduled reads it and SaveRewardClaimed clears it. UpdateHooks has to run before a
 * quest ends, and both the first GetRoadmapData and each IsRewardScheduled do that.
 */
#include "game/features/story/roadmap_services.h"

#include "core/network/network_time.h"
#include "core/services/norva_config_service.h"
#include "core/services/story_provider.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/store/saved_value.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/quest_controller_provider.h"
#include "kits/building/quest_factory.h"
#include "kits/building/quest_progress.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Story {

using namespace Core::Data;
namespace SavedValue = ProgressSystem::SavedValue;

namespace {

constexpr float TimerPeriod = 0.2f;

/// A report that can't be made, as for a stage without rewards, is simply not sent.
void TryReport(const std::function<void()>& report) {
    // Keeps a failed report from stopping the caller, which still has a saved flag to write
    // afterwards. Only exceptions derived from std::exception are held back.
    try {
        report();
    } catch (const std::exception&) {
        return;
    }
}

// A quest without a save counts as zero complete repairs.
int CountCompleteRepairs(const Ref<Vantrel::Building::Progress>& save) {
    using namespace Vantrel::Building;
    return save ? static_cast<int>(std::ranges::count(save->repairs, RepairStatus::Complete, &Progress::Repair::status))
                : 0;
}

}

// Null means that the id is unknown or that its stage ignores progress. The scheduling methods
// treat both alike and do nothing.
Ref<Stage> FindCountedStage(const Roadmap& roadmap, const std::string& stageId) {
    for (const Ref<Stage>& stage : roadmap.Stages()) {
        if (stage->Id == stageId && !stage->IgnoreProgress)
            return stage;
    }
    return nullptr;
}

const StoryRoadmapService::ChapterTable& StoryRoadmapService::Chapters() {
    if (_chapters)
        return *_chapters;
    // Filled apart and stored only when whole, so a duplicate chapter throws without leaving a
    // half-built table in the cache.
    ChapterTable table;
    for (const Ref<Chapter>& chapter : _storyProvider->Roadmap(_twin.Type)->Chapters) {
        if (!table.TryAdd(chapter->Id, chapter->Stages))
            throw std::invalid_argument("The roadmap has the chapter \"" + chapter->Id + "\" twice.");
    }
    return _chapters.emplace(std::move(table));
}

const StoryRoadmapService::RewardTable& StoryRoadmapService::Rewards() {
    if (_rewards)
        return *_rewards;
    RewardTable table;
    for (StoryRoadmapRewardsData& group : RewardGroups()) {
        for (StoryRoadmapRewardData& reward : group.Rewards) {
            // Has to happen before the loop below enters the group's rewards under its stages, or
            // the table would lack the avatar's image storage.
            if (reward.RewardType == Core::ResourceSystem::ResourceType::Avatar && reward.Amount > 0)
                reward.avatarImageStorage = _avatarService->GetAvatarImageStorage(group.AvatarId);
        }
        for (const std::string& stageId : group.StageIds) {
            // Each stage may belong to one group only, since the table holds a single set of
            // rewards per stage.
            if (!table.TryAdd(stageId, group.Rewards))
                throw std::invalid_argument("The stage \"" + stageId + "\" is in two reward groups.");
        }
    }
    return _rewards.emplace(std::move(table));
}

std::string StoryRoadmapService::GetChapterId(const std::string& stageId) {
    return RoadmapProgress().GetChapterId(stageId);
}

std::string StoryRoadmapService::GetPrevChapterId(const std::string& currentChapterId) {
    const auto current = Chapters().find(currentChapterId);
    // Goes by the table's order: with chapters a, b and c, c gives b, and a, being the first,
    // gives an empty string.
    return current == Chapters().begin() ? "" : std::prev(current)->first;
}

std::optional<StageRewards> StoryRoadmapService::GetStageRewards(const std::string& stageId) {
    const StageRewards* rewards = Rewards().Find(stageId);
    return rewards ? std::optional(*rewards) : std::nullopt;
}

bool StoryRoadmapService::IsLastStage(const std::string& stageId, const std::string& chapterId) {
    std::vector<std::string> counted;
    for (const Ref<Stage>& stage : Chapters().GetOrDefault(chapterId)) {
        if (CountsTowardsChapter(*stage))
            counted.push_back(stage->Id);
    }
    // A stage that isn't counted, or a chapter that isn't known, also answers true. That test
    // comes first and keeps back() from running on an empty list. If s1 and s2 count and s3
    // doesn't, the answer is false for s1 and true for s2 and s3.
    return !Contains(counted, stageId) || counted.back() == stageId;
}

std::vector<Ref<Stage>> StoryRoadmapService::StagesInChapterOf(const std::string& stageId) {
    return Chapters().GetOrDefault(GetChapterId(stageId));
}

int StoryRoadmapService::VisitedStagesInChapterOf(const std::string& stageId) {
    return static_cast<int>(std::ranges::count_if(StagesInChapterOf(stageId), [this](const Ref<Stage>& stage) {
        return RoadmapProgress().GetStageStatus(stage->Id) == StageStatus::Visited;
    }));
}

Ref<Stage> StoryRoadmapService::GetActiveStage() {
    const Ref<Stage> active = RoadmapProgress().GetActiveStage();
    // An active stage that isn't a building, or that ignores progress, is replaced by a building
    // stage still to be visited, so the progress methods have repairs to count.
    return active->IsBuilding() && !active->IgnoreProgress ? active
                                                           : RoadmapProgress().GetNextUnvisitedBuildingStage(true);
}

// Adds up all stages of the chapter that share the active stage's building number. If they have 3
// and 4 repairs, with the first stage done and one repair made in the second, the result is 4 of
// 7, where GetOwnStageProgress gives 1 of 4.
BuildingProgressData StoryRoadmapService::GetStageProgress() {
    const Ref<Stage> current = GetActiveStage();
    BuildingProgressData progress;
    for (const Ref<Stage>& stage : StagesInChapterOf(current->Id)) {
        if (stage->BuildingNumber != current->BuildingNumber)
            continue;
        progress.FinishedRepairs += CountCompleteRepairs(QuestProgress().GetInfoProgress(stage->Id));
        if (const Ref<QuestData> quest = _storyProvider->MapperData(_twin.Type)->GetQuestDataByID(stage->Id))
            progress.AllRepairs += Vantrel::Building::QuestFactory::CountRepairs(*quest);
    }
    return progress;
}

BuildingProgressData StoryRoadmapService::GetOwnStageProgress() {
    const Ref<Stage> current = GetActiveStage();
    BuildingProgressData progress;
    progress.FinishedRepairs = CountCompleteRepairs(QuestProgress().GetInfoProgress(current->Id));
    if (const Ref<QuestData> quest = _storyProvider->MapperData(_twin.Type)->GetQuestDataByID(current->Id))
        progress.AllRepairs = Vantrel::Building::QuestFactory::CountRepairs(*quest);
    return progress;
}

Ref<StoryRoadmapData> StoryRoadmapService::GetRoadmapData() {
    if (!_roadmapData) {
        const auto data = Make<StoryRoadmapData>();
        data->Rewards = Rewards();
        data->Chapters = Chapters();
        _roadmapData = data;
        UpdateHooks();
    }
    // Each call hands out the same object and overwrites these two fields, so whoever kept it from
    // an earlier call sees them change.
    _roadmapData->Progress = GetStageProgress();
    _roadmapData->CurrentStage = GetActiveStage();
    return _roadmapData;
}

void StoryRoadmapService::UpdateHooks() {
    const auto listener = _questControllerProvider->GetStoryRoadmapHooksController();
    // Removing the old subscription first leaves just one however often this runs; with two, a
    // completed quest would be handled twice.
    listener->OnQuestCompleted.Unsubscribe(this);
    listener->OnQuestCompleted.Subscribe(this, &StoryRoadmapService::ScheduleRewardOfQuest);
}

bool StoryRoadmapService::IsRewardScheduled() {
    // A read with a side effect: it also attaches the hook, so a quest finished after this call
    // can schedule its reward. A flag that was never saved reads as false.
    UpdateHooks();
    return SavedValue::Read<bool>(_twin.ScheduledRewardKey).value_or(false);
}

void StoryRoadmapService::ScheduleRewardOfQuest(const std::string& stageId) {
    // Stages that share a building share its box, which the stage that ends the building's quest opens: scheduled
    // by an earlier stage's quest, it was paid as the next stage began, and again at its end.
    const Ref<Stage> stage = FindCountedStage(*_storyProvider->Roadmap(_twin.Type), stageId);
    // The check for null also drops stages that ignore progress, for which IsLastStage would
    // answer true.
    if (stage && (stage->EndOfQuest || IsLastStage(stageId, GetChapterId(stageId))))
        TrySetRewardScheduled(stageId);
}

void StoryRoadmapService::TrySetRewardScheduled(const std::string& stageId) {
    if (!FindCountedStage(*_storyProvider->Roadmap(_twin.Type), stageId))
        return;
    // Reports one more than the stages visited so far: with 2 visited it sends 3.
    // SaveRewardClaimed sends the count as it stands.
    TryReport([&] { _analytics->QuestRewardAvailable(*GetRoadmapData(), VisitedStagesInChapterOf(stageId) + 1); });
    SavedValue::Write(_twin.ScheduledRewardKey, true);
}

void StoryRoadmapService::SaveRewardClaimed() {
    Ref<Stage> stage = RoadmapProgress().GetLastVisitedStage();
    // A last visited stage that doesn't end a quest gives way to the last visited building stage,
    // whose id is then saved and whose rewards are reported.
    if (!stage->EndOfQuest)
        stage = RoadmapProgress().GetLastVisitedBuildingStage();
    SavedValue::Write(_twin.LastGivenRewardKey, stage->Id);
    TryReport([&] {
        // For a stage without rewards, value() throws, and TryReport drops the report.
        _analytics->QuestRewardClaimed(GetStageProgress().FinishedRepairs, VisitedStagesInChapterOf(stage->Id),
                                       GetStageRewards(stage->Id).value());
    });
    // Cleared last, so the reward counts as scheduled until its stage id has been saved.
    SavedValue::Write(_twin.ScheduledRewardKey, false);
}

// Empty until a claim has saved a stage id.
std::optional<std::string> StoryRoadmapService::LastGivenRewardStageId() const {
    return SavedValue::Read<std::string>(_twin.LastGivenRewardKey);
}

StoryRoadmapDefaultService::StoryRoadmapDefaultService()
    : StoryRoadmapService({StoryType::Default, SCHEDULED_REWARD_KEY, LAST_GIVEN_REWARD_KEY}) {}

ProgressSystem::IStoryRoadmapProgress& StoryRoadmapDefaultService::RoadmapProgress() const {
    return *_roadmapProgress;
}

Vantrel::Building::IStoryQuestProgress& StoryRoadmapDefaultService::QuestProgress() const {
    return *_questProgress;
}

std::vector<StoryRoadmapRewardsData> StoryRoadmapDefaultService::RewardGroups() const {
    return _configService->GetRoadmapRewardsConfig().Data;
}

// Decides which stages IsLastStage looks at, so a stage that isn't a building can't be the one
// that closes a chapter.
bool StoryRoadmapDefaultService::CountsTowardsChapter(const Stage& stage) const {
    return stage.IsBuilding() && !stage.IgnoreProgress;
}

StoryRoadmapSpecialService::StoryRoadmapSpecialService()
    : StoryRoadmapService({StoryType::Special, SCHEDULED_REWARD_KEY, LAST_GIVEN_REWARD_KEY}) {}

ProgressSystem::IStoryRoadmapProgress& StoryRoadmapSpecialService::RoadmapProgress() const {
    return *_roadmapProgress;
}

Vantrel::Building::IStoryQuestProgress& StoryRoadmapSpecialService::QuestProgress() const {
    return *_questProgress;
}

std::vector<StoryRoadmapRewardsData> StoryRoadmapSpecialService::RewardGroups() const {
    return _configService->GetSpecialRoadmapRewardsConfig().Data;
}

Subscription StoryRoadmapSpecialService::RunTimer(DateTime startDate, DateTime endDate) {
    const auto timer = std::make_shared<Subscription>();
    const auto tick = [this, timer, startDate, endDate] {
        // The time is read anew on each tick and not counted down, so a late tick still reports
        // the right remainder. Listeners also hear the tick that finds the time over.
        const auto [isOver, remaining] = CountdownAt(startDate, endDate, Core::Network::NetworkTime::GetUtcTime());
        OnTimerUpdated.Invoke(isOver, remaining);
        if (isOver)
            timer->Dispose();
    };
    return *timer = Interval(TimerPeriod, {this, tick}, FirstTick::AtOnce);
}

}
