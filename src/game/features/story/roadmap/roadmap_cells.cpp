/*
 * Binds a flat list of roadmap records to the stage and header lines, and runs the cards' changes
 * of state. A group view gives the record at startingIndex + slot to its child in that slot, along
 * with the services the child uses for later taps. A stage card spreads its record over its state,
 * frame and connector views, while a header shows either a title or a bar. Completing and
 * unlocking take two steps: a Prepare call sets the starting look, then the matching call returns
 * the motion. Both build on what SetData stored, so data must be bound first.
 */
#include "game/features/story/roadmap/roadmap_cells.h"

#include "core/logging/log.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/vibration/vibrate.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/rewards_extensions.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::Story::Roadmap {

namespace {

constexpr float LineFill = 0.2f;
constexpr float LineShrink = 0.1f;
// Serves both as the opening pause and as the insert time of the card's own animation, so one
// change moves both.
constexpr float CompletePause = 0.2f;
constexpr float LoneCardPictureScale = 1.8f;
constexpr float LoneCardWidth = 890;
// Given back to the states' rect when the card isn't a lone one. It is fixed here, not read from
// the node, so a new size in the scene needs the same change here.
constexpr Vec2 CardStatesSize{400, 400};

// An index outside the list gives null instead of failing, which lets a line reach past the end of
// the records.
template <class T>
Ref<T> EntryAt(const CellList& records, int index) {
    return index >= 0 && index < Count(records) ? records[index].As<T>() : nullptr;
}

/// Names each missing picture once, and the game goes on without it.
void ReportMissingPicture(const std::string& name) {
    // Shared by all cards for the life of the program, so binding the same stage again doesn't
    // repeat the error.
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        Log::Story::Error("[Roadmap] No picture \"{0}\" for a stage card", name);
}

}

REGISTER_TYPE(LinesView);
REGISTER_TYPE(BuildingRowCellView);
REGISTER_TYPE(GroupCellView);
REGISTER_TYPE(ChapterProgressBarView);
REGISTER_TYPE(BuildingHeaderCellView);
REGISTER_TYPE(GroupHeaderCellView);

// The setups repeat every four stages. The double remainder keeps negative numbers in 0 to 3: -1 %
// 4 is -1, plus 4 is 3. Null means the config has no entry there. The pointer leads into
// _linesConfig, so it mustn't outlive a change to that list.
const LinesView::ConnectorSetup* LinesView::SetupFor(int serialNumber) const {
    const int index = ((serialNumber % 4) + 4) % 4;
    return index < Count(_linesConfig) ? &_linesConfig[index] : nullptr;
}

void LinesView::SetLine(const BuildingRowCellData& data) {
    if (!_connectorImage)
        return;
    Node& connector = _connectorImage->GetNode();
    const ConnectorSetup* setup = SetupFor(data.SerialNumber);
    if (data.IsLast || data.IsEmpty || !setup) {
        connector.SetActive(false);
        return;
    }
    connector.SetActive(true);
    connector.SetAnchoredPosition({setup->Position.x, setup->Position.y});
    connector.SetAngle(setup->Rotation);
    // At rest the base image alone shows the state by its colour. The fill image belongs to the
    // animation, so one left on earlier is hidden below.
    _connectorImage->Color = data.CellStatus == BuildingCellStatus::Completed ? _completedLineColor : _closedLineColor;
    if (_connectorImageFill)
        _connectorImageFill->GetNode().SetActive(false);
}

// Puts the base back to the closed colour even if the record is already completed, so that the
// fill can grow over it from 0.
void LinesView::PrepareToAnimation() {
    if (_connectorImage)
        _connectorImage->Color = _closedLineColor;
    if (!_connectorImageFill)
        return;
    _connectorImageFill->Color = _completedLineColor;
    _connectorImageFill->FillAmount = 0;
    _connectorImageFill->GetNode().SetActive(true);
}

Tween LinesView::FillLine() {
    return _connectorImageFill ? Tweens::FillAmount(_connectorImageFill, 1, LineFill) : Tween();
}

Tween LinesView::ScaleDown() {
    return _connectorImage ? Tweens::Scale(&_connectorImage->GetNode(), 0, LineShrink) : Tween();
}

// Tells the unlock animation where its mask starts; a stage with no setup gives the origin.
Vec3 LinesView::GetLinePosition(int serialNumber) const {
    const ConnectorSetup* setup = SetupFor(serialNumber);
    return setup ? setup->Position : Vec3(0);
}

void BuildingRowCellView::WhenCreated() {
    if (_boxButton)
        _boxButton->OnClick.Subscribe(this, &BuildingRowCellView::OnBoxButtonClicked);
    // Kept so that SetLastSizing can undo the wide mask of a lone card.
    if (_mainImageMaskRect)
        _defaultMaskSizeDelta = _mainImageMaskRect->SizeDelta();
    if (_rootRect)
        _defaultAnchorPos = _rootRect->AnchoredPosition();
}

void BuildingRowCellView::SetData(int index, Ref<BuildingRowCellData> data, const CellServices& services,
                                  bool setupLine) {
    // Localization, sounds and vibration stay as first given, while the tooltip controller is
    // replaced on every call, even by null.
    if (!_services.Localization)
        _services.Localization = services.Localization;
    if (!_services.Sounds)
        _services.Sounds = services.Sounds;
    if (!_services.Vibrate)
        _services.Vibrate = services.Vibrate;
    _services.Tooltips = services.Tooltips;
    Data = std::move(data);
    DataIndex = index;
    // Data and DataIndex have already changed here, but the nodes keep their old look.
    // GroupCellView turns off the node of a card without a record.
    if (!Data)
        return;
    if (Root)
        Root->SetActive(!Data->IsEmpty);
    if (_cardVisualStateView)
        _cardVisualStateView->SetDependencies(_services.Localization, _services.Sounds, _services.Vibrate);
    if (_rootRect)
        _defaultAnchorPos = _rootRect->AnchoredPosition();
    if (_rootImage)
        _rootImage->BlocksTaps = !Data->IsEmpty;
    if (_cardVisualStateView) {
        _cardVisualStateView->SetState(Data->CellStatus);
        _cardVisualStateView->SetText(*Data);
    }
    if (_frameVisualStateView) {
        _frameVisualStateView->SetOutline(Data->CellStatus, Data->IsSpecial);
        _frameVisualStateView->SetNumeration(std::to_string(Data->StageNumber));
    }
    if (setupLine && _lineRendererView)
        _lineRendererView->SetLine(*Data);
    // An empty card skips the lookup, which could otherwise report its stage id as a missing
    // picture.
    if (!Data->IsEmpty)
        SetImage(Data->CellStatus, Data->StageId);
    SetupRewardPreview();
    SetLastSizing(Data->IsOnlyLast);
}

// Cuts the last two characters without checking what they are: "lake_b" becomes "lake", and a
// two-character id becomes empty. Shorter ids come back unchanged.
std::string BuildingRowCellView::TryTrimAbGroup(const std::string& stageId) {
    return stageId.size() < 2 ? stageId : stageId.substr(0, stageId.size() - 2);
}

std::string BuildingRowCellView::GetImageRef(BuildingCellStatus status, const std::string& stageId) {
    // A stage in progress still shows its "before" picture; only the other states take "after".
    const bool before = status == BuildingCellStatus::Locked || status == BuildingCellStatus::InProgress;
    const char* suffix = before ? LOCKED_POSTFIX : UNLOCKED_POSTFIX;
    // The full id goes first so that a variant's own picture wins. For a locked "lake_b" the names
    // end in "lake_b_before", then "lake_before".
    for (const std::string& id : {stageId, TryTrimAbGroup(stageId)}) {
        std::string name = ImagesFolder + id + suffix;
        if (Sprite::Find(name))
            return name;
    }
    return {};
}

void BuildingRowCellView::SetImage(BuildingCellStatus status, const std::string& stageId) {
    if (!_mainImage)
        return;
    const std::string name = GetImageRef(status, stageId);
    if (name.empty())
        ReportMissingPicture(ImagesFolder + stageId +
                             (status == BuildingCellStatus::Locked || status == BuildingCellStatus::InProgress
                                  ? LOCKED_POSTFIX
                                  : UNLOCKED_POSTFIX));
    // Without a picture the image is cleared and disabled, so a card bound to a new stage doesn't
    // go on showing the previous one's.
    _mainImage->Sprite = name.empty() ? Sprite() : Sprite::Find(name);
    _mainImage->SetEnabled(!name.empty());
}

// Fills _rewards, which OnBoxButtonClicked shows later. Only a stage in progress is converted;
// other states leave the list as it was.
void BuildingRowCellView::SetupRewardPreview() {
    if (!Data || Data->CellStatus != BuildingCellStatus::InProgress)
        return;
    // A stage without rewards has no box to preview; standing in coins would promise what is never paid.
    if (!Data->Rewards || Data->Rewards->empty()) {
        // Drops rewards left from a stage this card showed before.
        _rewards.clear();
        if (_boxButton)
            _boxButton->GetNode().SetActive(false);
        return;
    }
    _rewards = Components::RewardsExtensions::ToResourceBundle(*Data->Rewards);
}

// Each size is set in both cases, because the same card may be bound to a lone record and later to
// a paired one. A lone card moves to x 0 and keeps its y.
void BuildingRowCellView::SetLastSizing(bool isLastElement) {
    if (_mainImage)
        _mainImage->GetNode().SetLocalScale(Vec3(Vec2(isLastElement ? LoneCardPictureScale : 1), 0));
    if (_rootRect)
        _rootRect->SetAnchoredPosition(isLastElement ? Vec2(0, _rootRect->AnchoredPosition().y) : _defaultAnchorPos);
    if (_statesRect)
        _statesRect->SetSizeDelta(isLastElement ? Vec2(LoneCardWidth, _statesRect->SizeDelta().y) : CardStatesSize);
    if (_cardVisualStateView)
        _cardVisualStateView->AddOffsetToProgressState(isLastElement);
    if (_mainImageMaskRect)
        _mainImageMaskRect->SetSizeDelta(isLastElement ? _maskFullSize : _defaultMaskSizeDelta);
    if (_frameVisualStateView)
        _frameVisualStateView->SetFullWidth(isLastElement);
}

void BuildingRowCellView::OnBoxButtonClicked() {
    if (_services.Vibrate)
        _services.Vibrate->VibrateLight();
    if (_services.Sounds)
        _services.Sounds->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    // The index makes the tooltip's id differ from card to card in a list: index 7 gives
    // "RowCellView_7".
    if (_services.Tooltips && _boxButton)
        _services.Tooltips->ShowRewardsTooltip(Format("RowCellView_{0}", DataIndex), _rewards,
                                               _boxButton->GetNode().Position(),
                                               Core::Tooltips::TooltipType::RoadmapCell);
}

// Expects the same flag as AnimateToCompleteState. A chapter's last card leaves its connector
// alone, since that call won't fill it.
void BuildingRowCellView::PrepareToCompleteAnimation(bool isLastElementInChapter) {
    if (_cardVisualStateView)
        _cardVisualStateView->PrepareToChangeToComplete();
    if (_frameVisualStateView)
        _frameVisualStateView->PrepareToChangeToComplete();
    if (!isLastElementInChapter && _lineRendererView)
        _lineRendererView->PrepareToAnimation();
}

// After a pause of 0.2 the frame's animation is appended, and the card's is inserted at 0.2 too,
// so the two run side by side.
Sequence BuildingRowCellView::AnimateToCompleteState(bool isLastElementInChapter) {
    Sequence sequence(this);
    sequence.AppendInterval(CompletePause);
    if (_frameVisualStateView)
        sequence.Append(_frameVisualStateView->AnimateToCompleted());
    if (_cardVisualStateView)
        sequence.Insert(CompletePause, _cardVisualStateView->PlayCompletedAnimation());
    // The fill is started by the callback and not added to the sequence, so its duration isn't
    // part of the sequence's length. A caller that must wait for the full line has to allow for
    // it.
    if (!isLastElementInChapter)
        sequence.AppendCallback({this, [this] {
                                     if (_lineRendererView)
                                         _lineRendererView->FillLine();
                                 }});
    return sequence;
}

void BuildingRowCellView::PrepareToUnlockAnimation(int serialNumber) {
    if (_cardVisualStateView)
        _cardVisualStateView->PrepareToUnlockAnimation();
    // The serial number picks the connector position from which the frame's mask starts. Without a
    // line view the frame isn't prepared.
    if (_frameVisualStateView && _lineRendererView)
        _frameVisualStateView->PrepareToUnlockAnimation(_lineRendererView->GetLinePosition(serialNumber));
}

Sequence BuildingRowCellView::PlayUnlockAnimation() {
    Sequence sequence(this);
    if (_cardVisualStateView)
        sequence.Append(_cardVisualStateView->PlayUnlockAnimation());
    // Inserted at 0, so it runs together with the card's animation instead of after it.
    if (_frameVisualStateView)
        sequence.Insert(0, _frameVisualStateView->PlayUnlockAnimation());
    return sequence;
}

Sequence BuildingRowCellView::AnimateCompleteCheckmark() {
    Sequence sequence(this);
    if (_cardVisualStateView)
        sequence.Append(_cardVisualStateView->PlayCompleteMarkAnimation());
    if (_frameVisualStateView)
        sequence.Insert(0, _frameVisualStateView->AnimateFadeForCheckmark());
    return sequence;
}

Tween BuildingRowCellView::HideLine() {
    return _lineRendererView ? _lineRendererView->ScaleDown() : Tween();
}

// Remembers the two places as laid out in the scene, before any swap moves the cards.
void GroupCellView::WhenCreated() {
    if (RowCellViews.size() >= 2 && RowCellViews[0] && RowCellViews[1]) {
        _cell0 = RowCellViews[0]->GetNode().LocalPosition();
        _cell1 = RowCellViews[1]->GetNode().LocalPosition();
    }
}

// Sets the order from the remembered places and doesn't toggle it, so repeating a call changes
// nothing. Only the first two cards take part.
void GroupCellView::Swap(bool isBetween) {
    if (RowCellViews.size() < 2 || !RowCellViews[0] || !RowCellViews[1])
        return;
    RowCellViews[0]->GetNode().SetLocalPosition(isBetween ? _cell1 : _cell0);
    RowCellViews[1]->GetNode().SetLocalPosition(isBetween ? _cell0 : _cell1);
}

void GroupCellView::SetData(const CellList& records, int startingIndex, const CellServices& services) {
    // Undoes a swap left from the previous binding; one swapped record below is enough to turn the
    // whole line round.
    Swap(false);
    for (int slot = 0; slot < Count(RowCellViews); ++slot) {
        const int index = startingIndex + slot;
        const Ref<BuildingRowCellData> record = EntryAt<BuildingRowCellData>(records, index);
        if (record && record->IsSwapped)
            Swap(true);
        if (const Handle<BuildingRowCellView>& card = RowCellViews[slot]) {
            // With five records and a start of 4, slot 0 shows record 4 and slot 1 is switched
            // off. SetData still runs for the empty slot, so its old record is let go.
            card->GetNode().SetActive(static_cast<bool>(record));
            card->SetData(index, record, services, true);
        }
    }
}

Handle<Node> ChapterProgressBarView::BoxButtonTransform() const {
    return _boxButton ? Handle<Node>(&_boxButton->GetNode()) : Handle<Node>();
}

void ChapterProgressBarView::Initialize(Core::SoundSystem::ISoundService* sounds, Core::Vibration::IVibrate* vibrate) {
    _soundService = sounds;
    _vibrate = vibrate;
}

void ChapterProgressBarView::WhenEnabled() {
    // Drops any earlier subscription first, so that a tap is never handled twice.
    _boxClick.Dispose();
    if (_boxButton)
        _boxClick = _boxButton->OnClick.Subscribe(this, &ChapterProgressBarView::OnBoxClick);
}

void ChapterProgressBarView::OnBoxClick() {
    if (_vibrate)
        _vibrate->VibrateLight();
    if (_soundService)
        _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    // The bar doesn't know the chapter's rewards; the header listening here holds them and shows
    // the tooltip.
    OnClicked.Invoke();
}

void ChapterProgressBarView::SetLabel(BuildingProgressData progress) {
    if (_repairsText)
        _repairsText->SetText(Format("{0} / {1}", progress.FinishedRepairs, progress.AllRepairs));
}

void ChapterProgressBarView::Setup(BuildingProgressData progress) {
    SetLabel(progress);
    // A fill still running would go on writing over the amount set next.
    _fill.Kill();
    if (_repairsProgressBarFill)
        _repairsProgressBarFill->FillAmount =
            progress.AllRepairs > 0 ? static_cast<float>(progress.FinishedRepairs) / progress.AllRepairs : 0;
}

// The label changes at once and the bar follows. The task ends with the fill and doesn't wait for
// the punch; without a fill image it ends straight away.
Task<> ChapterProgressBarView::AnimateToActualData(BuildingProgressData progress) {
    Tweens::PunchScale(&GetNode(), Vec3(0.025f), 0.2f, 10, 1);
    SetLabel(progress);
    if (!_repairsProgressBarFill)
        co_return;
    _fill.Kill();
    const float share =
        progress.AllRepairs > 0 ? static_cast<float>(progress.FinishedRepairs) / progress.AllRepairs : 0;
    _fill = Tweens::FillAmount(_repairsProgressBarFill, share, PROGRESS_BAR_FILL_DURATION);
    co_await _fill;
}

// Puts the chapter in small coloured text above the title. An unlocked chapter 3 named "Chapter"
// reads "Chapter 3" in COLOR_UNLOCKED; a special one carries no number.
std::string BuildingHeaderCellView::TitleOf(const BuildingHeaderCellData& data) {
    // The closing tags stand as they always have, size before colour.
    if (data.IsSpecial)
        return "<size=70%><color=#FF8AA6>" + data.LocalizedChapter + "</size></color>\n" + data.LocalizedTitle;
    return Format("<size=70%><color={0}>{1} {2}</size></color>", data.IsChapterUnlocked ? COLOR_UNLOCKED : COLOR_CLOSED,
                  data.LocalizedChapter, data.ChapterNumber) +
           "\n" + data.LocalizedTitle;
}

void BuildingHeaderCellView::SetData(Ref<BuildingHeaderCellData> data, int index, const CellServices& services) {
    _tooltipController = services.Tooltips;
    DataIndex = index;
    // A null record changes only the index and the tooltip controller; the header keeps its
    // previous data and look.
    if (!data)
        return;
    _data = std::move(data);
    if (_root)
        _root->SetActive(!_data->IsEmpty);
    // A progress header that is also coming soon shows neither the bar nor the title.
    if (_progressBarViewRoot)
        _progressBarViewRoot->SetActive(_data->IsProgressHeader && !_data->IsComingSoon);
    if (_titleText)
        _titleText->GetNode().SetActive(!_data->IsProgressHeader);
    if (_progressBarView)
        _progressBarView->Initialize(services.Sounds, services.Vibrate);
    if (_data->IsProgressHeader)
        ProgressBarFlow(*_data);
    else
        TitleFlow(*_data);
}

void BuildingHeaderCellView::ProgressBarFlow(const BuildingHeaderCellData& data) {
    if (!_progressBarView)
        return;
    _progressBarView->Setup(data.Progress);
    // SetData may run many times on one header, and without this each run would add another
    // tooltip call per tap.
    _progressBarView->OnClicked.Unsubscribe(this);
    _progressBarView->OnClicked.Subscribe(this, &BuildingHeaderCellView::OnBoxClicked);
}

void BuildingHeaderCellView::TitleFlow(const BuildingHeaderCellData& data) {
    if (_titleText)
        _titleText->SetText(TitleOf(data));
}

void BuildingHeaderCellView::OnBoxClicked() {
    if (!_tooltipController || !_data || !_progressBarView || !_progressBarView->BoxButtonTransform())
        return;
    _tooltipController->ShowRewardsTooltip("ChapterProgressBarView", _data->Rewards.ResourceCases,
                                           _progressBarView->BoxButtonTransform()->Position(),
                                           Core::Tooltips::TooltipType::RoadmapProgressBar);
}

// Every call instantiates another box under the gift node, so call it once per box wanted. If the
// template or node is unset, or no box is made, the data is default.
Components::RewardBoxData BuildingHeaderCellView::GetRewardBoxData() {
    if (!_boxWithData || !_giftIconTransform)
        return {};
    const Handle<Components::BoxWithData> made = _boxWithData.Instantiate<Components::BoxWithData>(_giftIconTransform);
    return made ? made->BoxData : Components::RewardBoxData{};
}

// Steps the bar back by one stage so that AnimateProgressBarToActualValue has a gain to show: 4 of
// 9 starts as 3 of 9, and 0 stays 0. The braces take the total first, then the finished count.
void BuildingHeaderCellView::PrepareProgressBarToAnimation() {
    if (_progressBarView && _data)
        _progressBarView->Setup({_data->Progress.AllRepairs, std::max(_data->Progress.FinishedRepairs - 1, 0)});
}

void BuildingHeaderCellView::AnimateProgressBarToActualValue() {
    if (_progressBarView && _data)
        _progressBarView->AnimateToActualData(_data->Progress);
}

// Also runs on destruction, so the bar can't call back into a header that is gone.
void BuildingHeaderCellView::Dispose() {
    if (_progressBarView)
        _progressBarView->OnClicked.Unsubscribe(this);
}

// A slot past the end of the records passes null, and its header keeps what it shows.
void GroupHeaderCellView::SetData(const CellList& records, int startingIndex, const CellServices& services) {
    for (int slot = 0; slot < Count(HeaderCellViews); ++slot) {
        const int index = startingIndex + slot;
        if (const Handle<BuildingHeaderCellView>& header = HeaderCellViews[slot])
            header->SetData(EntryAt<BuildingHeaderCellData>(records, index), index, services);
    }
}

}
