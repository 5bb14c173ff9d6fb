#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/recycling_list.h"
#include "game/features/story/roadmap/roadmap_cells.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Effects {
class IResourceFlyController;
}
namespace Pelagrin::Core::Services {
class INorvaConfigService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryDefaultRoadmapProgress;
class IStoryRoadmapProgressProvider;
class IStorySpecialRoadmapProgress;
}

namespace Pelagrin::Game::Features::Story::Roadmap {

/// Feeds the roadmap's records to the recycling list two to a line, focuses it on a stage, pops the lines in and
/// out, and plays a finished stage: its card completes, the next one unlocks, a check mark flies to the chapter's
/// bar, which fills, and after the last stage the coming-soon banner lights up.
class StoryRoadmapScrollerController final : public Component, public IListSource {
public:
    static constexpr int COMING_SOON_GLOW_EFFECT_THRESHOLD = 100;
    static constexpr int NUMBER_OF_CELLS_PER_ROW = 2;
    static constexpr float FOCUS_ANIMATION_DURATION = 0.6f;

    Handle<RecyclingList> Scroller;
    Template CellTemplate;
    Template HeaderTemplate;
    float HeaderHeight = 120;
    float HeaderHeightWithProgress = 240;
    float RowHeight = 450;

    int GetNumberOfCells() override;
    float GetCellViewSize(int index) override;
    Handle<Node> GetCellView(RecyclingList& list, int index) override;

    void LoadData(const StoryRoadmapData& data, bool isChapterCompleted);
    /// Puts the stage's line third from the top.
    void FocusOnStage(const std::string& stageId);
    void PrepareToOpenAnimation();
    Task<> PopupOpenAnimation();
    /// Shrinks the rows away, last first, and fades `fade` out with the last of them, so that no row is left small
    /// on the screen once they have shrunk.
    Task<> PopupCloseAnimation(Handle<CanvasGroup> fade);
    /// Ends at once, changing nothing, when the stage's card or its chapter's bar has no view.
    Task<> ChangeCurrentToComplete(std::string stageId, bool lastInChapter);
    Components::RewardBoxData TryGetChapterRewardBoxData();

    const CellList& AllData() const { return _allData; }
    const std::vector<Ref<BuildingRowCellData>>& RowData() const { return _rowData; }
    Handle<ComingSoonView> ComingSoon() const { return _comingSoonView; }

    Ref<BuildingRowCellData> CurrentRowCellData(const std::string& stageId) const;
    Ref<BuildingHeaderCellData> CurrentHeaderCellData(const std::string& stageId) const;
    Handle<BuildingRowCellView> CurrentRowCellView(const Ref<BuildingCellData>& cellData) const;
    Handle<BuildingHeaderCellView> CurrentHeaderCellView(const Ref<BuildingCellData>& cellData) const;
    Handle<BuildingRowCellView> NextRowCellView(const Ref<BuildingRowCellData>& cellData) const;
    bool IsLastRow(int dataIndex) const;

private:
    void WhenCreated() override;
    void LateUpdate() override;
    CellServices Services() const;
    /// The scalable parts of the live lines, from the first line to the last, a line's left card first.
    std::vector<Handle<Node>> LiveParts() const;
    void FlyCheckmark(Handle<BuildingRowCellView> rowView, Handle<BuildingHeaderCellView> headerView);

    float _durationSpawn = 0.25f;
    Curve _easeSpawn = Ease::InQuad;
    float _delayBetweenRows = 0.05f;
    float _startScale = 0.3f;
    float _durationClose = 0.25f;
    float _delayBetweenRowsCLose = 0.05f;
    float _closeSize = 0.3f;
    Curve _easeClose = Ease::InBack;
    Handle<ComingSoonView> _comingSoonView;

    float _rectHeight = 0;
    Handle<BuildingHeaderCellView> _currentHeaderCellView;
    CellList _allData;
    std::vector<Ref<BuildingHeaderCellData>> _headerData;
    std::vector<Ref<BuildingRowCellData>> _rowData;

    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Tooltips::ITooltipController> _tooltipController;
    Inject<IStoryRoadmapProvider> _storyRoadmapProvider;
    Inject<IStoryChapterProvider> _storyChapterProvider;
    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<ProgressSystem::IStorySpecialRoadmapProgress> _storySpecialRoadmapProgress;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _storyDefaultRoadmapProgress;

    FIELDS(Scroller, CellTemplate, HeaderTemplate, HeaderHeight, HeaderHeightWithProgress, RowHeight, _durationSpawn,
           _easeSpawn, _delayBetweenRows, _startScale, _durationClose, _delayBetweenRowsCLose, _closeSize, _easeClose,
           _comingSoonView);
};

}
