#pragma once

#include "engine/scene/template.h"
#include "game/components/rewards/reward_box.h"
#include "game/features/story/roadmap/roadmap_card_states.h"

namespace Pelagrin::Core::Tooltips {
class ITooltipController;
}

/// The roadmap's lines: a header line (chapter title, and the current chapter's bar) and a stage line of two cards that
/// read left to right and right to left in turn, joined by connectors. The card and the bar serve other roadmaps too.
namespace Pelagrin::Game::Features::Story::Roadmap {

/// What a line needs from its screen.
struct CellServices {
    Core::Services::ILocalization* Localization = nullptr;
    Core::Tooltips::ITooltipController* Tooltips = nullptr;
    Core::SoundSystem::ISoundService* Sounds = nullptr;
    Core::Vibration::IVibrate* Vibrate = nullptr;
};

/// The connector from a card towards the next one.
class LinesView final : public Component {
public:
    struct ConnectorSetup {
        std::string Name;
        Vec3 Position{0};
        /// Degrees about the screen's normal.
        float Rotation = 0;
        FIELDS(Name, Position, Rotation);
    };

    void SetLine(const BuildingRowCellData& data);
    void PrepareToAnimation();
    Tween FillLine();
    Tween ScaleDown();
    Vec3 GetLinePosition(int serialNumber) const;

private:
    const ConnectorSetup* SetupFor(int serialNumber) const;

    Handle<Image> _connectorImage;
    Handle<Image> _connectorImageFill;
    std::vector<ConnectorSetup> _linesConfig;
    Color _completedLineColor = Color::FromHex("A9E206");
    Color _closedLineColor = Color::FromHex("A3B8D2");

    FIELDS(_connectorImage, _connectorImageFill, _linesConfig, _completedLineColor, _closedLineColor);
};

/// One stage card: the stage's picture before or after its repairs, its number, frame and state.
class BuildingRowCellView final : public Component {
public:
    static constexpr const char* UNLOCKED_POSTFIX = "_after";
    static constexpr const char* LOCKED_POSTFIX = "_before";
    /// Where the pictures are, under a folder of the story's.
    static constexpr const char* ImagesFolder = "story/roadmap/RoadmapImages/";

    int DataIndex = 0;
    Ref<BuildingRowCellData> Data;
    Handle<Node> Root;
    Handle<Node> CheckmarkStartPosition;

    void SetData(int index, Ref<BuildingRowCellData> data, const CellServices& services, bool setupLine);
    void SetImage(BuildingCellStatus status, const std::string& stageId);
    void PrepareToCompleteAnimation(bool isLastElementInChapter);
    Sequence AnimateToCompleteState(bool isLastElementInChapter);
    void PrepareToUnlockAnimation(int serialNumber);
    Sequence PlayUnlockAnimation();
    Sequence AnimateCompleteCheckmark();
    Tween HideLine();

    /// The picture's name, falling back from a variant's id to its base stage's; empty when neither has one.
    static std::string GetImageRef(BuildingCellStatus status, const std::string& stageId);
    static std::string TryTrimAbGroup(const std::string& stageId);

    Handle<CardVisualStateView> CardStates() const { return _cardVisualStateView; }
    Handle<FrameVisualStateView> Frame() const { return _frameVisualStateView; }
    Handle<Node> StatesRect() const { return _statesRect; }
    Handle<Image> MainImage() const { return _mainImage; }

private:
    void WhenCreated() override;
    void SetupRewardPreview();
    void SetLastSizing(bool isLastElement);
    void OnBoxButtonClicked();

    Handle<Image> _mainImage;
    Handle<Image> _rootImage;
    Handle<Node> _mainImageMaskRect;
    Handle<Node> _rootRect;
    Handle<Node> _statesRect;
    Handle<Button> _boxButton;
    Handle<CardVisualStateView> _cardVisualStateView;
    Handle<FrameVisualStateView> _frameVisualStateView;
    Handle<LinesView> _lineRendererView;

    CellServices _services;
    Vec2 _maskFullSize{855, 385};
    std::vector<Core::ResourceSystem::ResourceCase> _rewards;
    Vec2 _defaultAnchorPos{0};
    Vec2 _defaultMaskSizeDelta{0};

    FIELDS(Root, CheckmarkStartPosition, _mainImage, _rootImage, _mainImageMaskRect, _rootRect, _statesRect, _boxButton,
           _cardVisualStateView, _frameVisualStateView, _lineRendererView, _maskFullSize);
};

/// A line of two cards. Every second line is turned round, so that the cards form a winding road.
class GroupCellView final : public Component {
public:
    std::vector<Handle<BuildingRowCellView>> RowCellViews;

    void SetData(const CellList& records, int startingIndex, const CellServices& services);
    void Swap(bool isBetween);

private:
    void WhenCreated() override;

    Vec3 _cell0{0};
    Vec3 _cell1{0};

    FIELDS(RowCellViews);
};

/// The current chapter's bar: finished stages of all, and the chapter's box.
class ChapterProgressBarView final : public Component {
public:
    static constexpr float PROGRESS_BAR_FILL_DURATION = 0.33f;

    Event<> OnClicked;

    float FillAnimationDuration() const { return PROGRESS_BAR_FILL_DURATION; }
    Handle<Node> BoxButtonTransform() const;
    void Initialize(Core::SoundSystem::ISoundService* sounds, Core::Vibration::IVibrate* vibrate);
    void Setup(BuildingProgressData progress);
    Task<> AnimateToActualData(BuildingProgressData progress);

private:
    void WhenEnabled() override;
    void WhenDisabled() override { _boxClick.Dispose(); }
    void OnBoxClick();
    void SetLabel(BuildingProgressData progress);

    Handle<Image> _repairsProgressBarFill;
    Handle<Text> _repairsText;
    Handle<Button> _boxButton;
    Ref<Core::SoundSystem::ISoundService> _soundService;
    Ref<Core::Vibration::IVibrate> _vibrate;
    Subscription _boxClick;
    Tween _fill;

    FIELDS(_repairsProgressBarFill, _repairsText, _boxButton);
};

/// A chapter's title, or its bar with the chapter's box.
class BuildingHeaderCellView final : public Component, public IDisposable {
public:
    static constexpr const char* COLOR_UNLOCKED = "#FFDA55";
    static constexpr const char* COLOR_CLOSED = "#C0D6EF";
    static constexpr const char* COLOR_SPECIAL = "#FF8AA6";

    int DataIndex = 0;

    void SetData(Ref<BuildingHeaderCellData> data, int index, const CellServices& services);
    /// Places a new box on the gift and describes it for the reward panel.
    Components::RewardBoxData GetRewardBoxData();
    void PrepareProgressBarToAnimation();
    void AnimateProgressBarToActualValue();
    void Dispose() override;

    Handle<ChapterProgressBarView> ProgressBar() const { return _progressBarView; }
    static std::string TitleOf(const BuildingHeaderCellData& data);

private:
    void WhenDestroyed() override { Dispose(); }
    void ProgressBarFlow(const BuildingHeaderCellData& data);
    void TitleFlow(const BuildingHeaderCellData& data);
    void OnBoxClicked();

    Handle<Node> _root;
    Handle<Node> _progressBarViewRoot;
    Handle<ChapterProgressBarView> _progressBarView;
    Handle<Text> _titleText;
    Template _boxWithData;
    Handle<Node> _giftIconTransform;
    Ref<BuildingHeaderCellData> _data;
    Ref<Core::Tooltips::ITooltipController> _tooltipController;

    FIELDS(_root, _progressBarViewRoot, _progressBarView, _titleText, _boxWithData, _giftIconTransform);
};

/// A header line: the title in slot 0, the bar in slot 1.
class GroupHeaderCellView final : public Component {
public:
    std::vector<Handle<BuildingHeaderCellView>> HeaderCellViews;

    void SetData(const CellList& records, int startingIndex, const CellServices& services);

    FIELDS(HeaderCellViews);
};

}
