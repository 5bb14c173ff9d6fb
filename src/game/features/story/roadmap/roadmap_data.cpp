/*
 * Turns a story roadmap record into the flat list of entries behind the roadmap screen. Free
 * functions answer questions about the record, such as which stages are listed and where the
 * current one stands, and CreateData walks the chapters in order with those answers. A chapter
 * adds two headers and then its rows, and a completed special chapter linked to it follows
 * directly. Stage and chapter counters run through the whole walk by reference, so the order of
 * the loads decides the numbers.
 */
#include "game/features/story/roadmap/roadmap_data.h"

#include "core/data/remote/story_config.h"
#include "core/services/localization.h"
#include "core/utilities/localization_utility.h"
#include "game/features/progress_system/story_progress.h"

namespace Pelagrin::Game::Features::Story::Roadmap {

using Core::Data::Stage;
using Core::Data::StageType;
using Core::Data::StoryType;
using Stages = std::vector<Ref<Stage>>;

namespace {

constexpr const char* ChapterLabelKey = "ui/chapter/00";
constexpr const char* SpecialChapterLabelKey = "ui/special/01";
constexpr int SpecialChapterNumber = 99;

// Compares by id, so two objects for the same stage match. A missing stage on either side matches
// nothing, which lets the searches below run without a current stage.
bool SameId(const Ref<Stage>& stage, const Ref<Stage>& other) {
    return stage && other && stage->Id == other->Id;
}

std::vector<std::string> IdsOf(const Stages& stages) {
    std::vector<std::string> ids;
    for (const Ref<Stage>& stage : stages)
        ids.push_back(stage->Id);
    return ids;
}

Stages ListedOf(const Stages& stages) {
    Stages listed;
    std::ranges::copy_if(stages, std::back_inserter(listed),
                         [](const Ref<Stage>& stage) { return StoryRoadmapExtensions::IsListed(*stage); });
    return listed;
}

}

namespace StoryRoadmapExtensions {

bool IsListed(const Stage& stage) {
    return !stage.IgnoreProgress && (stage.IsBuilding() || stage.Type == StageType::ComingSoon);
}

Stages GetStages(const StoryRoadmapData& data) {
    Stages stages;
    for (const auto& [id, chapter] : data.Chapters)
        std::ranges::copy(ListedOf(chapter), std::back_inserter(stages));
    return stages;
}

Stages GetStagesWithIgnore(const StoryRoadmapData& data) {
    return GetStages(data);
}

// Counts across chapters: after a chapter of 5, the second listed stage of the next one is number
// 7. LoadRows compares its own count with this number; as that count begins at 1, a result of 0
// leaves no row completed.
int GetCurrentStageNumber(const StoryRoadmapData& data) {
    const Stages stages = GetStages(data);
    const auto found =
        std::ranges::find_if(stages, [&](const Ref<Stage>& stage) { return SameId(stage, data.CurrentStage); });
    return found == stages.end() ? 0 : static_cast<int>(found - stages.begin()) + 1;
}

// Looks through all stages, not just the listed ones, so an ignored current stage still has a
// chapter although its stage number is 0. Empty when no chapter holds it.
std::string GetCurrentChapterId(const StoryRoadmapData& data) {
    for (const auto& [id, stages] : data.Chapters) {
        if (std::ranges::any_of(stages, [&](const Ref<Stage>& stage) { return SameId(stage, data.CurrentStage); }))
            return id;
    }
    return {};
}

// The current stage alone can decide this. Otherwise a coming-soon stage in the given chapter
// counts only once the chapter is completed, and an unknown chapter id gives false.
bool IsComingSoon(const StoryRoadmapData& data, const std::string& currentChapterId, bool isChapterCompleted) {
    if (data.CurrentStage && data.CurrentStage->Type == StageType::ComingSoon)
        return true;
    if (!isChapterCompleted)
        return false;
    const Stages* chapter = data.Chapters.Find(currentChapterId);
    return chapter &&
           std::ranges::any_of(*chapter, [](const Ref<Stage>& stage) { return stage->Type == StageType::ComingSoon; });
}

// The chapter is chosen by the given id, not by the record's current stage. Stricter than
// IsListed: being of type ComingSoon is not enough to get in.
Stages GetCurrentBuildingStages(const StoryRoadmapData& data, const std::string& stageId) {
    Stages result;
    for (const auto& [id, stages] : data.Chapters) {
        if (std::ranges::none_of(stages, [&](const Ref<Stage>& stage) { return stage->Id == stageId; }))
            continue;
        std::ranges::copy_if(stages, std::back_inserter(result),
                             [](const Ref<Stage>& stage) { return !stage->IgnoreProgress && stage->IsBuilding(); });
    }
    return result;
}

// The result includes the given id itself. Building numbers are compared within the one chapter,
// so an equal number in another chapter does not mix in. An unknown id gives an empty list.
std::vector<std::string> GetStageIds(const StoryRoadmapData& data, const std::string& stageId) {
    const Stages* holder = nullptr;
    Ref<Stage> stage;
    for (const auto& [id, stages] : data.Chapters) {
        const auto found = std::ranges::find(stages, stageId, &Stage::Id);
        if (found != stages.end()) {
            holder = &stages;
            stage = *found;
        }
    }
    std::vector<std::string> ids;
    if (!holder)
        return ids;
    for (const Ref<Stage>& each : *holder) {
        if (each->BuildingNumber == stage->BuildingNumber)
            ids.push_back(each->Id);
    }
    return ids;
}

int GetProgressPercentage(const BuildingProgressData& data) {
    // Covers a stage without repairs and keeps the division below from a zero divisor.
    if (data.AllRepairs <= 0)
        return 0;
    // In whole numbers: a float quotient makes 3 of 5 into 61.
    const int64_t finished = std::max(data.FinishedRepairs, 0);
    // Adding AllRepairs - 1 before dividing rounds up: 1 of 3 gives (100 + 2) / 3 = 34, so begun
    // work shows at least 1. The result is not capped: 6 of 5 gives 120.
    return static_cast<int>((finished * 100 + data.AllRepairs - 1) / data.AllRepairs);
}

// The list is flat, so the step back can cross into the previous chapter: with 5 listed stages in
// chapter one, the first of chapter two has index 5 and yields index 4.
Ref<Stage> CompletedStageToAnimate(const StoryRoadmapData& data) {
    const Stages stages = GetStagesWithIgnore(data);
    for (std::size_t index = 0; index < stages.size(); ++index) {
        if (SameId(stages[index], data.CurrentStage))
            return stages[index == 0 ? 0 : index - 1];
    }
    return nullptr;
}

}

void StoryRoadmapScrollerDataController::CreateData(const StoryRoadmapData& data, bool isChapterCompleted) {
    using namespace StoryRoadmapExtensions;
    _allData.clear();
    _headerData.clear();
    _rowData.clear();
    // GetProgress and GetCellState read these two members, so they must be set before the first
    // LoadRows.
    _progress = data.Progress;
    _currentStage = data.CurrentStage;

    const std::vector<std::string> specialCompleted = _sources.SpecialProgress.CompetedChapters();
    const std::vector<std::string> defaultCompleted = _sources.DefaultProgress.CompetedChapters();
    // Fetched at the first match and then reused; without a completed special chapter it is not
    // requested at all.
    Ref<StoryRoadmapData> special;

    const int currentStageNumber = GetCurrentStageNumber(data);
    const std::string currentChapterId = GetCurrentChapterId(data);
    const bool comingSoon = IsComingSoon(data, currentChapterId, isChapterCompleted);

    int stageNumber = 0;
    int chapterNumber = 0;
    // Stays true up to and including the current chapter: with the second of four current, the
    // headers get true, true, false, false. When no chapter holds the current stage, nothing
    // clears it.
    bool chapterUnlocked = true;
    for (const auto& [id, stages] : data.Chapters) {
        const bool isCurrentChapter = id == currentChapterId;
        const SpecialMatch match = IsSpecialChapterComplete(id, specialCompleted, defaultCompleted);
        LoadHeaders(id, stages, chapterNumber, chapterUnlocked, isChapterCompleted, isCurrentChapter, comingSoon);
        LoadRows(data, stages, stageNumber, currentStageNumber);
        if (isCurrentChapter)
            chapterUnlocked = false;
        if (!match.Found)
            continue;
        if (!special)
            special = _sources.RoadmapProvider.GetRoadmapDataFromStoryType(StoryType::Special);
        Stages specialStages;
        for (const auto& [specialId, each] : special->Chapters) {
            if (specialId == match.SpecialChapterId)
                specialStages = each;
        }
        if (specialStages.empty())
            continue;
        LoadSpecialHeaders(match.SpecialChapterId, specialStages);
        LoadSpecialRows(*special, specialStages);
    }
}

// Both chapters must be finished: the default one and a special one that the config ties to it. If
// several are tied to the same chapter, the first finished one in config order is used.
StoryRoadmapScrollerDataController::SpecialMatch
StoryRoadmapScrollerDataController::IsSpecialChapterComplete(const std::string& chapterId,
                                                             const std::vector<std::string>& specialCompleted,
                                                             const std::vector<std::string>& defaultCompleted) const {
    if (!Contains(defaultCompleted, chapterId))
        return {};
    for (const Core::Data::StorySpecialMapData& entry : _sources.SpecialConfig.MapData) {
        if (entry.ChapterId != chapterId)
            continue;
        for (const std::string& special : specialCompleted) {
            if (special == entry.SpecialChapterId)
                return {true, special};
        }
    }
    return {};
}

std::string StoryRoadmapScrollerDataController::ChapterTitle(const std::string& chapterId) const {
    const std::string key = Core::Utilities::LocalizationConstants::UI::Roadmap::GetChapterKey(chapterId);
    return key.empty() ? std::string() : _sources.Localization.Localize(key);
}

// The size before the push is the entry's own index, so _allData[DataIndex] is the entry itself.
// Both lists share the one object.
void StoryRoadmapScrollerDataController::Append(const Ref<BuildingHeaderCellData>& header) {
    header->DataIndex = Count(_allData);
    _allData.push_back(header);
    _headerData.push_back(header);
}

// Progress and rewards are asked for without a chapter id, so the bars of all default chapters
// receive the same values. IsEmpty then marks the bars of the chapters that are not current.
void StoryRoadmapScrollerDataController::LoadHeaders(const std::string& chapterId, const Stages& stages,
                                                     int& chapterNumber, bool chapterUnlocked, bool isChapterCompleted,
                                                     bool isCurrentChapter, bool isComingSoon) {
    const std::string label = _sources.Localization.Localize(ChapterLabelKey);
    const std::vector<std::string> stageIds = IdsOf(stages);
    const BuildingProgressData progress =
        isChapterCompleted ? _sources.ChapterProvider.GetPrevProgress() : _sources.ChapterProvider.GetCurrentProgress();
    // A completed chapter takes the previous rewards, except when coming soon applies: then the
    // current rewards are used, although the progress is still the previous one.
    const Core::ResourceSystem::ResourceBundle rewards = isChapterCompleted && !isComingSoon
                                                             ? _sources.ChapterProvider.GetPrevRewards()
                                                             : _sources.ChapterProvider.GetCurrentRewards();
    ++chapterNumber;

    const auto title = Make<BuildingHeaderCellData>();
    title->StageIds = stageIds;
    title->ChapterId = chapterId;
    title->ChapterNumber = chapterNumber;
    title->LocalizedTitle = ChapterTitle(chapterId);
    title->LocalizedChapter = label;
    title->IsCurrentChapter = isCurrentChapter;
    // While a completed chapter is being shown, the header does not switch to coming soon, even if
    // the chapter ends in such a stage.
    title->IsComingSoon = isComingSoon && !isChapterCompleted;
    title->IsChapterUnlocked = chapterUnlocked;
    Append(title);

    const auto bar = Make<BuildingHeaderCellData>();
    bar->StageIds = stageIds;
    bar->Rewards = rewards;
    bar->IsEmpty = !isCurrentChapter;
    bar->IsProgressHeader = true;
    bar->IsComingSoon = title->IsComingSoon;
    bar->Progress = progress;
    Append(bar);
}

// stageNumber carries on from chapter to chapter while SerialNumber restarts. With chapters of 5
// and 4 rows and current number 7, rows 1 to 6 are completed, 7 is in progress, and 8 and 9 are
// locked.
void StoryRoadmapScrollerDataController::LoadRows(const StoryRoadmapData& data, const Stages& stages, int& stageNumber,
                                                  int currentStageNumber) {
    const Stages listed = ListedOf(stages);
    const bool hasComingSoon =
        std::ranges::any_of(listed, [](const Ref<Stage>& stage) { return stage->Type == StageType::ComingSoon; });
    // A coming-soon stage has a number in GetStages but gets no row: 5 listed stages with one of
    // them coming soon give 4 rows. The cut takes the last listed entry, so that stage must stand
    // last. It must also close the roadmap, or later rows would number one lower than
    // GetCurrentStageNumber does.
    const int rowCount = Count(listed) - (hasComingSoon ? 1 : 0);
    std::vector<Ref<BuildingRowCellData>> rows;
    for (int index = 0; index < rowCount; ++index) {
        const Stage& stage = *listed[index];
        ++stageNumber;
        const auto row = Make<BuildingRowCellData>();
        row->CellStatus = GetCellState(stage, stageNumber, currentStageNumber);
        row->Progress = GetProgress(stage.Id);
        row->SerialNumber = index + 1;
        row->StageNumber = stageNumber;
        row->StageId = stage.Id;
        row->StageIds = StoryRoadmapExtensions::GetStageIds(data, stage.Id);
        row->Rewards = _sources.RoadmapProvider.GetStageRewards(stage.Id);
        rows.push_back(row);
    }
    AppendRows(std::move(rows));
}

// The bar is an empty entry without progress or rewards, but it is still needed: the two headers
// together keep the list even.
void StoryRoadmapScrollerDataController::LoadSpecialHeaders(const std::string& chapterId, const Stages& stages) {
    const std::vector<std::string> stageIds = IdsOf(stages);
    const auto title = Make<BuildingHeaderCellData>();
    title->StageIds = stageIds;
    title->ChapterId = chapterId;
    title->ChapterNumber = SpecialChapterNumber;
    title->LocalizedTitle = ChapterTitle(chapterId);
    title->LocalizedChapter = _sources.Localization.Localize(SpecialChapterLabelKey);
    title->IsSpecial = true;
    Append(title);

    const auto bar = Make<BuildingHeaderCellData>();
    bar->StageIds = stageIds;
    bar->IsEmpty = true;
    bar->IsProgressHeader = true;
    bar->IsSpecial = true;
    Append(bar);
}

// Reached just for completed special chapters, so the status is fixed instead of computed. Numbers
// start at 1 again and leave the running default count alone.
void StoryRoadmapScrollerDataController::LoadSpecialRows(const StoryRoadmapData& data, const Stages& stages) {
    const Stages listed = ListedOf(stages);
    std::vector<Ref<BuildingRowCellData>> rows;
    for (int index = 0; index < Count(listed); ++index) {
        const auto row = Make<BuildingRowCellData>();
        row->CellStatus = BuildingCellStatus::Completed;
        row->SerialNumber = row->StageNumber = index + 1;
        row->StageId = listed[index]->Id;
        row->StageIds = StoryRoadmapExtensions::GetStageIds(data, row->StageId);
        row->IsSpecial = true;
        rows.push_back(row);
    }
    AppendRows(std::move(rows));
}

// Five rows become six entries: index 4 is both last and alone on its line, index 5 is the
// placeholder, and index 2 starts the swapped line.
void StoryRoadmapScrollerDataController::AppendRows(std::vector<Ref<BuildingRowCellData>> rows) {
    // A chapter without a card adds nothing, so that lines still pair up.
    if (rows.empty())
        return;
    // Both flags must be set before the padding, because afterwards back() would be the
    // placeholder instead of the real last row.
    rows.back()->IsLast = true;
    rows.back()->IsOnlyLast = rows.size() % 2 == 1;
    if (rows.size() % 2 == 1) {
        const auto empty = Make<BuildingRowCellData>();
        empty->IsEmpty = true;
        rows.push_back(empty);
    }
    // The entries at 2, 6, 10, … start the lines that read right to left.
    for (std::size_t index = 2; index < rows.size(); index += 4)
        rows[index]->IsSwapped = true;
    // Positions are given after the padding, so placeholders have one too and also appear in
    // RowData. With two headers and an even number of rows, a chapter begins at an even DataIndex.
    for (const Ref<BuildingRowCellData>& row : rows) {
        row->DataIndex = Count(_allData);
        _allData.push_back(row);
        _rowData.push_back(row);
    }
}

// The index is the stage number over all default chapters, not the place within one. When the
// current stage is a closing coming-soon stage with number 10, rows 1 to 9 are all completed and
// none is in progress.
BuildingCellStatus StoryRoadmapScrollerDataController::GetCellState(const Stage& stage, int index,
                                                                    int currentStageIndex) const {
    if (stage.Type == StageType::ComingSoon)
        return BuildingCellStatus::ComingSoon;
    if (index < currentStageIndex)
        return BuildingCellStatus::Completed;
    if (_currentStage && stage.Id == _currentStage->Id)
        return BuildingCellStatus::InProgress;
    return BuildingCellStatus::Locked;
}

BuildingProgressData StoryRoadmapScrollerDataController::GetProgress(const std::string& stageId) const {
    return _currentStage && stageId == _currentStage->Id ? _progress : BuildingProgressData{};
}

}
