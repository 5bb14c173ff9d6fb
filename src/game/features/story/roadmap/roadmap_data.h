#pragma once

#include "game/features/story/story_services.h"

namespace Pelagrin::Core::Services {
class ILocalization;
}
namespace Pelagrin::Core::Data {
struct StorySpecialConfigContainer;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgress;
}

/// The roadmap screen's list as records: per chapter two headers and its building stages, two entries to a line.
namespace Pelagrin::Game::Features::Story::Roadmap {

ENUM(BuildingCellStatus, None = 0, Locked = 1, InProgress = 2, Completed = 3, ComingSoon = 4);

struct BuildingCellData : virtual Object {
    /// The entry's place in the whole list.
    int DataIndex = 0;
    /// A placeholder that shows nothing.
    bool IsEmpty = false;
    std::vector<std::string> StageIds;
};

struct BuildingHeaderCellData final : BuildingCellData {
    /// From 1 in roadmap order; 99 for a special chapter; 0 on progress headers.
    int ChapterNumber = 0;
    std::string ChapterId;
    std::string LocalizedTitle;
    std::string LocalizedChapter;
    bool IsChapterUnlocked = false;
    bool IsProgressHeader = false;
    bool IsCurrentChapter = false;
    bool IsComingSoon = false;
    BuildingProgressData Progress;
    Core::ResourceSystem::ResourceBundle Rewards;
    bool IsSpecial = false;
};

struct BuildingRowCellData final : BuildingCellData {
    BuildingCellStatus CellStatus = BuildingCellStatus::None;
    /// The current stage's repairs on its own row, none elsewhere.
    BuildingProgressData Progress;
    std::optional<StageRewards> Rewards;
    /// From 1 within the chapter.
    int SerialNumber = 0;
    /// From 1 over all default chapters.
    int StageNumber = 0;
    std::string StageId;
    bool IsLast = false;
    /// The first entry of every second line: that line reads right to left.
    bool IsSwapped = false;
    /// The last row of a chapter with an odd number of rows, alone on its line.
    bool IsOnlyLast = false;
    bool IsSpecial = false;
};

using CellList = std::vector<Ref<BuildingCellData>>;

/// Queries over a roadmap record.
namespace StoryRoadmapExtensions {

/// A building, tutorial or coming-soon stage that counts for progress: one that has a card.
bool IsListed(const Core::Data::Stage& stage);
std::vector<Ref<Core::Data::Stage>> GetStages(const StoryRoadmapData& data);
std::vector<Ref<Core::Data::Stage>> GetStagesWithIgnore(const StoryRoadmapData& data);
/// From 1 among the listed stages; 0 when the current stage is not listed.
int GetCurrentStageNumber(const StoryRoadmapData& data);
std::string GetCurrentChapterId(const StoryRoadmapData& data);
bool IsComingSoon(const StoryRoadmapData& data, const std::string& currentChapterId, bool isChapterCompleted);
std::vector<Ref<Core::Data::Stage>> GetCurrentBuildingStages(const StoryRoadmapData& data, const std::string& stageId);
/// The stages of the same building in the chapter that holds the stage.
std::vector<std::string> GetStageIds(const StoryRoadmapData& data, const std::string& stageId);
/// Rounded up, in whole numbers: 3 of 5 is 60.
int GetProgressPercentage(const BuildingProgressData& data);
/// The listed stage before the current one, the first when it is first; none when the current one is not listed.
Ref<Core::Data::Stage> CompletedStageToAnimate(const StoryRoadmapData& data);

}

/// What the builder reads besides the record.
struct RoadmapDataSources {
    const Core::Services::ILocalization& Localization;
    IStoryRoadmapProvider& RoadmapProvider;
    IStoryChapterProvider& ChapterProvider;
    const Core::Data::StorySpecialConfigContainer& SpecialConfig;
    ProgressSystem::IStoryRoadmapProgress& SpecialProgress;
    ProgressSystem::IStoryRoadmapProgress& DefaultProgress;
};

/// Turns a roadmap record into the list's entries. Made afresh for each load.
class StoryRoadmapScrollerDataController {
public:
    explicit StoryRoadmapScrollerDataController(RoadmapDataSources sources) : _sources(sources) {}

    /// `isChapterCompleted`: a chapter's reward is being handed out now.
    void CreateData(const StoryRoadmapData& data, bool isChapterCompleted);

    const CellList& AllData() const { return _allData; }
    const std::vector<Ref<BuildingRowCellData>>& RowData() const { return _rowData; }
    const std::vector<Ref<BuildingHeaderCellData>>& HeaderData() const { return _headerData; }

private:
    struct SpecialMatch {
        bool Found = false;
        std::string SpecialChapterId;
    };

    void LoadHeaders(const std::string& chapterId, const std::vector<Ref<Core::Data::Stage>>& stages,
                     int& chapterNumber, bool chapterUnlocked, bool isChapterCompleted, bool isCurrentChapter,
                     bool isComingSoon);
    void LoadRows(const StoryRoadmapData& data, const std::vector<Ref<Core::Data::Stage>>& stages, int& stageNumber,
                  int currentStageNumber);
    void LoadSpecialHeaders(const std::string& chapterId, const std::vector<Ref<Core::Data::Stage>>& stages);
    void LoadSpecialRows(const StoryRoadmapData& data, const std::vector<Ref<Core::Data::Stage>>& stages);
    /// Marks the chapter's last row, pads it to pairs, turns every second line round and appends the rows.
    void AppendRows(std::vector<Ref<BuildingRowCellData>> rows);
    void Append(const Ref<BuildingHeaderCellData>& header);
    SpecialMatch IsSpecialChapterComplete(const std::string& chapterId,
                                          const std::vector<std::string>& specialCompleted,
                                          const std::vector<std::string>& defaultCompleted) const;
    BuildingCellStatus GetCellState(const Core::Data::Stage& stage, int index, int currentStageIndex) const;
    BuildingProgressData GetProgress(const std::string& stageId) const;
    std::string ChapterTitle(const std::string& chapterId) const;

    RoadmapDataSources _sources;
    CellList _allData;
    std::vector<Ref<BuildingRowCellData>> _rowData;
    std::vector<Ref<BuildingHeaderCellData>> _headerData;
    Ref<Core::Data::Stage> _currentStage;
    BuildingProgressData _progress;
};

}
