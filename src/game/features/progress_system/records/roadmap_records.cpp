/*
 * Tracks how far the player has come on a story's roadmap. The truth lies in one integer
 * preference per stage: SetStageStatus writes that key, then has PersistProgress rebuild a
 * snapshot of all stages, which is what listeners receive. Queries keep no cache but check the
 * roadmap's stage list against those keys. Loading runs the other way, with Take storing the
 * snapshot and spreading it over the stage keys. The special story's completion flag exists in the
 * snapshot alone, so a rewrite has to carry it over.
 */
#include "game/features/progress_system/records/roadmap_records.h"

#include "core/logging/log.h"
#include "core/services/story_provider.h"
#include "game/features/progress_system/store/saved_value.h"
#include "platform/device.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using Core::Data::Chapter;
using Core::Data::Stage;
using Core::Data::StageStatus;
using Core::Data::StageType;
using Core::Data::StoryType;

namespace {

/// The position of the first stage with that id, or -1.
int PositionOf(const std::vector<Ref<Stage>>& stages, const std::string& stageId) {
    const auto found = std::ranges::find_if(stages, [&](const Ref<Stage>& stage) { return stage->Id == stageId; });
    return found == stages.end() ? -1 : static_cast<int>(found - stages.begin());
}

std::vector<Ref<Stage>> CountedStagesOf(const Chapter& chapter) {
    std::vector<Ref<Stage>> stages = chapter.Stages;
    std::erase_if(stages, [](const Ref<Stage>& stage) { return stage->IgnoreProgress; });
    return stages;
}

Ref<Stage> BuildingStageAfter(const std::vector<Ref<Stage>>& stages, const Ref<Stage>& start, bool countedOnly) {
    // Starts one past the given stage, so that stage is not its own answer. With A, B (ignores
    // progress) and C all buildings, the answer after A is C if countedOnly is set, and B if not.
    for (int i = IndexOf(stages, start) + 1; i < Count(stages); ++i) {
        if (stages[i]->IsBuilding() && !(countedOnly && stages[i]->IgnoreProgress))
            return stages[i];
    }
    return nullptr;
}

}

Ref<Core::Data::Roadmap> RoadmapRecord::GetRoadmap() {
    return _storyProvider->Roadmap(_story.Type);
}

std::string RoadmapRecord::KeyOf(const std::string& stageId) const {
    // The id fills the pattern's {0} slot: stage "b7" of the default story is kept under "Stage
    // b7". Changing a pattern cuts saved statuses off from their stages.
    return Format(_story.StageStatusKey, stageId);
}

StageStatus RoadmapRecord::GetStageStatus(const std::string& stageId) {
    return static_cast<StageStatus>(Preferences::GetInt(KeyOf(stageId)));
}

void RoadmapRecord::SetStageStatus(const std::string& stageId, StageStatus status) {
    // The key goes first, because PersistProgress builds the snapshot by reading the keys back.
    Preferences::SetInt(KeyOf(stageId), static_cast<int>(status));
    PersistProgress(true);
}

Task<> RoadmapRecord::InitializeProgress() {
    const Stages stages = GetRoadmap()->Stages();
    // Either status means the story has begun, and nothing is touched. A fresh story gets its
    // first stage activated straight in the preferences, with no snapshot and no event.
    if (!FindLast(stages, StageStatus::Active) && !FindLast(stages, StageStatus::Visited))
        Preferences::SetInt(KeyOf(GetFirstStage()->Id), static_cast<int>(StageStatus::Active));
    return {};
}

void RoadmapRecord::MarkStageVisited(const std::string& stageId) {
    const Stages stages = GetRoadmap()->Stages();
    // Looked up before any write, so an unknown id throws with the progress unchanged.
    const int position = PositionOf(stages, stageId);
    if (position < 0)
        throw std::invalid_argument("The roadmap has no stage \"" + stageId + "\".");
    SetStageStatus(stageId, StageStatus::Visited);
    // The following stage becomes Active even if it was visited before. Each of the two calls
    // saves and notifies on its own, so the first event shows the new Visited without the new
    // Active.
    if (position + 1 < Count(stages))
        SetStageStatus(stages[position + 1]->Id, StageStatus::Active);
}

Ref<Stage> RoadmapRecord::FindLast(const Stages& stages, StageStatus status, std::optional<StageType> type) {
    // Runs from the end: with A and B Visited and C Active, a search for Visited gives B.
    const auto found = std::find_if(stages.rbegin(), stages.rend(), [&](const Ref<Stage>& stage) {
        return (!type || stage->Type == type) && GetStageStatus(stage->Id) == status;
    });
    return found == stages.rend() ? nullptr : *found;
}

Ref<Stage> RoadmapRecord::GetFirstStage() {
    return GetRoadmap()->Stages().at(0);
}

// Tries in order: the first stage if nothing is visited, the last Active one, the one after the
// last Visited, and finally the roadmap's last stage, which it asks SetStageStatus to make Active
// again. Because of that final case this getter can save and notify.
Ref<Stage> RoadmapRecord::GetActiveStage() {
    const Stages stages = GetRoadmap()->Stages();
    const Ref<Stage> visited = FindLast(stages, StageStatus::Visited);
    if (!visited)
        return GetFirstStage();
    if (Ref<Stage> active = FindLast(stages, StageStatus::Active))
        return active;
    if (visited != stages.back())
        return stages[IndexOf(stages, visited) + 1];
    SetStageStatus(visited->Id, StageStatus::Active);
    return visited;
}

Ref<Stage> RoadmapRecord::GetLastVisitedStage() {
    return OrFirstStage(FindLast(GetRoadmap()->Stages(), StageStatus::Visited));
}

Ref<Stage> RoadmapRecord::GetLastVisitedBuildingStage() {
    return OrFirstStage(FindLast(GetRoadmap()->Stages(), StageStatus::Visited, StageType::Building));
}

Ref<Stage> RoadmapRecord::GetNextUnvisitedBuildingStage(bool withIgnoreProgressFalse) {
    const Stages stages = GetRoadmap()->Stages();
    const Ref<Stage> active = FindLast(stages, StageStatus::Active);
    // With no active stage this falls back to the first stage; a ComingSoon stage is returned
    // itself, without looking past it.
    if (!active || active->Type == StageType::ComingSoon)
        return OrFirstStage(active);
    return OrFirstStage(BuildingStageAfter(stages, active, withIgnoreProgressFalse));
}

Ref<Stage> RoadmapRecord::GetNextBuildingStage() {
    const Stages stages = GetRoadmap()->Stages();
    const Ref<Stage> visited = FindLast(stages, StageStatus::Visited, StageType::Building);
    // Null before any building is visited, and also when no counted building follows; there is no
    // fallback to the first stage here.
    return visited ? BuildingStageAfter(stages, visited, true) : nullptr;
}

Ref<Stage> RoadmapRecord::GetNextBuildingStage(const std::string& chapterId) {
    for (const Ref<Chapter>& chapter : GetRoadmap()->Chapters) {
        if (chapter->Id != chapterId)
            continue;
        Stages stages = CountedStagesOf(*chapter);
        std::erase_if(stages, [](const Ref<Stage>& stage) { return stage->Type != StageType::Building; });
        // The chapter's last visited building wins, and its first one serves until then. at(0)
        // throws if the chapter has no counted building.
        const Ref<Stage> visited = FindLast(stages, StageStatus::Visited);
        return visited ? visited : stages.at(0);
    }
    throw std::out_of_range("The roadmap has no chapter \"" + chapterId + "\".");
}

int RoadmapRecord::GetStageSerialNumber(const std::string& stageId) {
    // Counts from 1; an unknown id gives -1 + 1 = 0.
    return PositionOf(GetRoadmap()->Stages(), stageId) + 1;
}

Ref<Chapter> RoadmapRecord::FindChapterOf(const std::string& stageId) {
    for (const Ref<Chapter>& chapter : GetRoadmap()->Chapters) {
        if (PositionOf(chapter->Stages, stageId) >= 0)
            return chapter;
    }
    return nullptr;
}

std::string RoadmapRecord::GetChapterId(const std::string& stageId) {
    const Ref<Chapter> chapter = FindChapterOf(stageId);
    return chapter ? chapter->Id : "";
}

Ref<Chapter> RoadmapRecord::GetChapterByStage(const std::string& stageId) {
    if (Ref<Chapter> chapter = FindChapterOf(stageId))
        return chapter;
    throw std::out_of_range("The roadmap has no stage \"" + stageId + "\".");
}

bool RoadmapRecord::GetIsLastStageInChapter(const std::string& stageId) {
    const Ref<Chapter> chapter = FindChapterOf(stageId);
    // A stage that ignores progress can't close a chapter: in A, B, C with C ignored, B is the
    // last and C is not. An unknown id leaves the list empty and answers false.
    const Stages counted = chapter ? CountedStagesOf(*chapter) : Stages();
    return !counted.empty() && counted.back()->Id == stageId;
}

std::vector<std::string> RoadmapRecord::CompetedChapters() {
    const auto isVisited = [this](const Ref<Stage>& stage) {
        return GetStageStatus(stage->Id) == StageStatus::Visited;
    };
    std::vector<std::string> ids;
    for (const Ref<Chapter>& chapter : GetRoadmap()->Chapters) {
        // Ignored stages count here too, and a chapter without stages passes, since all_of holds
        // for an empty list.
        if (std::ranges::all_of(chapter->Stages, isVisited))
            ids.push_back(chapter->Id);
    }
    return ids;
}

std::optional<RoadmapPersistentModel> RoadmapRecord::PersistProgress(bool notify) {
    // The flag has no key of its own: each snapshot hands it on to the next.
    const auto previous = SavedValue::Read<RoadmapPersistentModel>(_story.SnapshotKey);
    return PersistSnapshot(_story.Type == StoryType::Special && previous && previous->IsSpecialCompleted, notify);
}

std::optional<RoadmapPersistentModel> RoadmapRecord::PersistSnapshot(bool isSpecialCompleted, bool notify) {
    const Ref<Core::Data::Roadmap> roadmap = GetRoadmap();
    if (!roadmap) {
        Log::Persistence::Warn("[RoadmapProgress] ActiveRoadmap is null!");
        return std::nullopt;
    }
    RoadmapPersistentModel model{.Version = _device->App().Version, .IsSpecialCompleted = isSpecialCompleted};
    for (const Ref<Stage>& stage : roadmap->Stages())
        model.StageStatus.Set(stage->Id, GetStageStatus(stage->Id));
    // Written first, because the store reads the record's data while it is being notified.
    SavedValue::Write(_story.SnapshotKey, model);
    if (notify)
        OnDataUpdated.Invoke(ProgressValue(model));
    return model;
}

RoadmapPersistentModel RoadmapRecord::GetProgress() {
    if (!Preferences::HasKey(_story.SnapshotKey))
        return {};
    if (auto snapshot = SavedValue::Read<RoadmapPersistentModel>(_story.SnapshotKey))
        return *snapshot;
    // The key exists but gave no snapshot, so one is rebuilt from the stage keys. The completion
    // flag has no other home and restarts as false.
    return PersistSnapshot(false, true).value_or(RoadmapPersistentModel());
}

void RoadmapRecord::Take(const ProgressValue& data, bool) {
    const auto& model = data.As<RoadmapPersistentModel>();
    SavedValue::Restore(_story.SnapshotKey, model);
    // Bypasses SetStageStatus, so no snapshot is rebuilt per stage and the special story's lock
    // doesn't hold back loaded data. Stages the model does not list keep their status.
    for (const auto& [stageId, status] : model.StageStatus)
        SavedValue::RestoreInt(KeyOf(stageId), static_cast<int>(status));
}

void RoadmapRecord::DeleteStatuses() {
    Preferences::DeleteKey(_story.SnapshotKey);
    if (const Ref<Core::Data::Roadmap> roadmap = GetRoadmap()) {
        for (const Ref<Stage>& stage : roadmap->Stages())
            Preferences::DeleteKey(KeyOf(stage->Id));
    }
}

StoryDefaultRoadmapProgress::StoryDefaultRoadmapProgress()
    : RoadmapRecord(
          {StoryType::Default, Core::Data::ProgressType::RoadmapPersistent, STAGE_STATUS_KEY, STAGE_PROGRESS_KEY}) {}

StorySpecialRoadmapProgress::StorySpecialRoadmapProgress()
    : RoadmapRecord(
          {StoryType::Special, Core::Data::ProgressType::StorySpecialRoadmap, STAGE_STATUS_KEY, STAGE_PROGRESS_KEY}) {}

void StorySpecialRoadmapProgress::SetStageStatus(const std::string& stageId, StageStatus status) {
    // MarkStageVisited and GetActiveStage arrive here too, through the virtual call. A refused
    // change saves nothing and notifies nobody.
    if (!GetIsLastStageInChapter(stageId) || GetStageStatus(stageId) != StageStatus::Visited)
        RoadmapRecord::SetStageStatus(stageId, status);
}

void StorySpecialRoadmapProgress::ClearData() {
    // The old snapshot must be gone first, or PersistProgress would carry its completion flag into
    // the new one.
    DeleteStatuses();
    PersistProgress(true);
}

}
