/*
 * Turns the roadmap's records into lines of a recycling list and animates the lines that are live.
 * LoadData builds the records and reloads the list, which asks back for the number of lines, their
 * heights and their nodes. Half of a record's DataIndex, rounded down, is its line, so the lookups
 * go from stage id to record, from record to line, and from line to card or header view. A view
 * lookup gives null when the line has no node, and ChangeCurrentToComplete then plays nothing.
 * When it does play, it keeps the header for TryGetChapterRewardBoxData to read later.
 */
#include "game/features/story/roadmap/roadmap_scroller.h"

#include "core/effects/resource_fly.h"
#include "core/services/localization.h"
#include "core/services/norva_config_service.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/vibration/vibrate.h"
#include "engine/render/camera.h"
#include "game/features/progress_system/story_progress.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::Story::Roadmap {

using Core::Data::StageType;

namespace {

// Applied both before and after the visible part. At the default RowHeight of 450 it comes to a
// little over two card lines on each side.
constexpr float LookAhead = 1000;
constexpr const char* ComingSoonKey = "ui/text/79";
/// Lines between the chapter's header and the next card beyond which the list first stays and later scrolls.
constexpr int MaxLinesForEarlyJump = 5;

// One record can stand for several stages, so the id is sought among all of the record's ids. A
// record without ids matches no stage.
bool HoldsStage(const BuildingCellData& data, const std::string& stageId) {
    return !data.StageIds.empty() && Contains(data.StageIds, stageId);
}

}

REGISTER_TYPE(StoryRoadmapScrollerController);

void StoryRoadmapScrollerController::WhenCreated() {
    _rectHeight = GetNode().Size().y;
}

// Filled by position, so the order here has to follow the order of the fields in CellServices.
CellServices StoryRoadmapScrollerController::Services() const {
    return {_localization.Get(), _tooltipController.Get(), _soundService.Get(), _vibrate.Get()};
}

void StoryRoadmapScrollerController::LoadData(const StoryRoadmapData& data, bool isChapterCompleted) {
    // A source that was set beforehand is kept; this object steps in only when the list has none.
    if (Scroller && !Scroller->Source)
        Scroller->Source = this;
    if (_comingSoonView) {
        if (_storyRoadmapProgressProvider->StoryType() != Core::Data::StoryType::Default) {
            _comingSoonView->Hide();
            _comingSoonView->DisableEffect();
        } else {
            _comingSoonView->Show();
            _comingSoonView->ShowEffect();
            _comingSoonView->Setup(data.CurrentStage && data.CurrentStage->Type == StageType::ComingSoon,
                                   _localization->Localize(ComingSoonKey));
        }
    }
    // The builder gets references to the injected services and lives only for this call.
    // CreateData has to run before the three getters, whose results replace the records of the
    // load before.
    StoryRoadmapScrollerDataController builder({*_localization, *_storyRoadmapProvider, *_storyChapterProvider,
                                                _configService->GetStorySpecialConfig(), *_storySpecialRoadmapProgress,
                                                *_storyDefaultRoadmapProgress});
    builder.CreateData(data, isChapterCompleted);
    _allData = builder.AllData();
    _headerData = builder.HeaderData();
    _rowData = builder.RowData();
    // The records are stored before this check, so the lookups by stage id work even without a
    // list.
    if (!Scroller)
        return;
    Scroller->LookAheadBefore = LookAhead;
    Scroller->LookAheadAfter = LookAhead;
    // Comes last because the reload makes the list ask for counts, heights and nodes, which are
    // all answered from _allData.
    Scroller->Reload();
}

// Rounds up, so that an odd record at the end still gets a line: 5 records give (5 + 2 - 1) / 2 =
// 3 lines.
int StoryRoadmapScrollerController::GetNumberOfCells() {
    return (Count(_allData) + NUMBER_OF_CELLS_PER_ROW - 1) / NUMBER_OF_CELLS_PER_ROW;
}

float StoryRoadmapScrollerController::GetCellViewSize(int index) {
    const int first = index * NUMBER_OF_CELLS_PER_ROW;
    if (first < 0 || first >= Count(_allData))
        return 0;
    // Only the first record of a line decides its kind, so a header has to sit at an even index to
    // be drawn as one. With the default heights, the current chapter's header takes 240, any other
    // or a coming-soon one takes 120, and a card line takes 450. GetCellView makes the same test,
    // and the two must agree or a node gets the wrong height.
    if (const Ref<BuildingHeaderCellData> header = _allData[first].As<BuildingHeaderCellData>())
        return !header->IsComingSoon && header->IsCurrentChapter ? HeaderHeightWithProgress : HeaderHeight;
    return RowHeight;
}

Handle<Node> StoryRoadmapScrollerController::GetCellView(RecyclingList& list, int index) {
    const int first = index * NUMBER_OF_CELLS_PER_ROW;
    if (first < 0 || first >= Count(_allData))
        return nullptr;
    if (const Ref<BuildingHeaderCellData> header = _allData[first].As<BuildingHeaderCellData>()) {
        // Header and card lines come from different templates. CurrentRowCellView and
        // CurrentHeaderCellView later tell them apart by the group component found on the node.
        const Handle<Node> view = list.TakeCell(HeaderTemplate);
        view->SetName("[Header] " + header->ChapterId);
        if (const Handle<GroupHeaderCellView> group = view->GetComponent<GroupHeaderCellView>())
            group->SetData(_allData, first, Services());
        return view;
    }
    const Handle<Node> view = list.TakeCell(CellTemplate);
    view->SetName(Format("[Cells - {0}]", first));
    if (const Handle<GroupCellView> group = view->GetComponent<GroupCellView>())
        group->SetData(_allData, first, Services());
    return view;
}

void StoryRoadmapScrollerController::FocusOnStage(const std::string& stageId) {
    std::optional<int> found;
    for (const Ref<BuildingRowCellData>& row : _rowData) {
        // The loop goes on after a match, so the last card that holds the stage wins.
        // CurrentRowCellData, in contrast, returns the first.
        if (HoldsStage(*row, stageId))
            found = row->DataIndex;
    }
    if (found && Scroller)
        Scroller->JumpTo(*found / NUMBER_OF_CELLS_PER_ROW - 2);
}

std::vector<Handle<Node>> StoryRoadmapScrollerController::LiveParts() const {
    std::vector<Handle<Node>> parts;
    // A negative first index means that no line is live, and the result is empty.
    if (!Scroller || Scroller->FirstLiveIndex() < 0)
        return parts;
    for (int line = Scroller->FirstLiveIndex(); line <= Scroller->LastLiveIndex(); ++line) {
        const Handle<Node> view = Scroller->CellAt(line);
        if (!view)
            continue;
        // A card line gives its cards one by one, so that each scales on its own, while a line
        // without a GroupCellView, such as a header, scales as a whole.
        if (const Handle<GroupCellView> group = view->GetComponent<GroupCellView>()) {
            for (const Handle<BuildingRowCellView>& card : group->RowCellViews) {
                if (card)
                    parts.push_back(&card->GetNode());
            }
        } else {
            parts.push_back(view);
        }
    }
    return parts;
}

// Has to come just before PopupOpenAnimation, which scales the parts up to 1 from whatever scale
// they have.
void StoryRoadmapScrollerController::PrepareToOpenAnimation() {
    for (const Handle<Node>& part : LiveParts())
        part->SetLocalScale(_startScale);
}

Task<> StoryRoadmapScrollerController::PopupOpenAnimation() {
    Sequence sequence(this);
    float time = 0;
    for (const Handle<Node>& part : LiveParts()) {
        // A close before shrank the connectors; the opening brings them back.
        if (const Handle<LinesView> lines = part->GetComponentInChildren<LinesView>(Search::All)) {
            for (const Ref<Node>& child : lines->GetNode().Children())
                child->SetLocalScale(1);
        }
        // The starts are staggered and the tweens overlap. With the default timings, four parts
        // start at 0, 0.05, 0.10 and 0.15, and the last one ends at 0.40.
        sequence.Insert(time, Tweens::Scale(part, 1, _durationSpawn).SetEase(_easeSpawn));
        time += _delayBetweenRows;
    }
    co_await sequence;
}

Task<> StoryRoadmapScrollerController::PopupCloseAnimation(Handle<CanvasGroup> fade) {
    Sequence sequence(this);
    float time = 0;
    std::vector<Handle<Node>> parts = LiveParts();
    // LiveParts goes from top to bottom, so reversing it makes the lowest part shrink first.
    std::ranges::reverse(parts);
    for (const Handle<Node>& part : parts) {
        if (const Handle<BuildingRowCellView> card = part->GetComponent<BuildingRowCellView>())
            card->HideLine();
        sequence.Insert(time, Tweens::Scale(part, _closeSize, _durationClose).SetEase(_easeClose));
        time += _delayBetweenRowsCLose;
    }
    if (fade) {
        // After the loop, time is one delay past the last start, so that delay is taken off again.
        // With four parts at the defaults, time is 0.20 and the fade starts at 0.15, together with
        // the last part. Without parts it starts at 0.
        const float last = parts.empty() ? 0 : time - _delayBetweenRowsCLose;
        sequence.Insert(last, Tweens::Value(fade.Get(), fade->Alpha, 0, _durationClose, [fade](float alpha) {
                            // Checked on each step because the group can go away while the tween
                            // still runs.
                            if (fade)
                                fade->Alpha = alpha;
                        }));
    }
    co_await sequence;
}

Ref<BuildingRowCellData> StoryRoadmapScrollerController::CurrentRowCellData(const std::string& stageId) const {
    const auto found = std::ranges::find_if(_rowData, [&](const auto& row) { return HoldsStage(*row, stageId); });
    return found == _rowData.end() ? nullptr : *found;
}

Ref<BuildingHeaderCellData> StoryRoadmapScrollerController::CurrentHeaderCellData(const std::string& stageId) const {
    // A header that holds the stage but isn't a progress header is passed over, since the caller
    // needs the one whose bar can fill.
    const auto found = std::ranges::find_if(
        _headerData, [&](const auto& header) { return header->IsProgressHeader && HoldsStage(*header, stageId); });
    return found == _headerData.end() ? nullptr : *found;
}

Handle<BuildingRowCellView>
StoryRoadmapScrollerController::CurrentRowCellView(const Ref<BuildingCellData>& cellData) const {
    if (!cellData || !Scroller)
        return nullptr;
    const Handle<Node> line = Scroller->CellAt(cellData->DataIndex / NUMBER_OF_CELLS_PER_ROW);
    const Handle<GroupCellView> group = line ? line->GetComponent<GroupCellView>() : nullptr;
    if (!group)
        return nullptr;
    for (const Handle<BuildingRowCellView>& card : group->RowCellViews) {
        if (card && card->DataIndex == cellData->DataIndex)
            return card;
    }
    return nullptr;
}

Handle<BuildingHeaderCellView>
StoryRoadmapScrollerController::CurrentHeaderCellView(const Ref<BuildingCellData>& cellData) const {
    if (!cellData || !Scroller)
        return nullptr;
    const Handle<Node> line = Scroller->CellAt(cellData->DataIndex / NUMBER_OF_CELLS_PER_ROW);
    const Handle<GroupHeaderCellView> group = line ? line->GetComponent<GroupHeaderCellView>() : nullptr;
    if (!group)
        return nullptr;
    for (const Handle<BuildingHeaderCellView>& header : group->HeaderCellViews) {
        if (header && header->DataIndex == cellData->DataIndex)
            return header;
    }
    return nullptr;
}

Handle<BuildingRowCellView>
StoryRoadmapScrollerController::NextRowCellView(const Ref<BuildingRowCellData>& cellData) const {
    if (!cellData)
        return nullptr;
    // The next stage is found by its number and not by its place in the list, so empty filler
    // cards in between don't matter. The result is null when no such stage exists or its card
    // isn't live.
    const auto next = std::ranges::find_if(
        _rowData, [&](const auto& row) { return !row->IsEmpty && row->StageNumber == cellData->StageNumber + 1; });
    return next == _rowData.end() ? nullptr : CurrentRowCellView(*next);
}

bool StoryRoadmapScrollerController::IsLastRow(int dataIndex) const {
    const auto at = std::ranges::find(_rowData, dataIndex, &BuildingRowCellData::DataIndex);
    return at != _rowData.end() &&
           std::all_of(std::next(at), _rowData.end(), [](const auto& row) { return row->IsEmpty; });
}

void StoryRoadmapScrollerController::FlyCheckmark(Handle<BuildingRowCellView> rowView,
                                                  Handle<BuildingHeaderCellView> headerView) {
    if (!rowView || !headerView)
        return;
    const Handle<Node> start =
        rowView->CheckmarkStartPosition ? rowView->CheckmarkStartPosition : Handle<Node>(&rowView->GetNode());
    const Handle<ChapterProgressBarView> bar = headerView->ProgressBar();
    const Handle<Node> target =
        bar && bar->BoxButtonTransform() ? Handle<Node>(&bar->GetNode()) : Handle<Node>(&headerView->GetNode());
    const Vec2 from = ScreenPointOf(*start);
    const Vec2 to = ScreenPointOf(*target);
    _resourceFlyController->Fly(Core::ResourceSystem::ResourceVisualType::RoadmapCheckMark, Vec3(from, 0), Vec3(to, 0),
                                {this, [headerView] {
                                     // The bar fills only in the flight's callback, and the header
                                     // may be gone by then.
                                     if (headerView)
                                         headerView->AnimateProgressBarToActualValue();
                                 }});
}

Task<> StoryRoadmapScrollerController::ChangeCurrentToComplete(std::string stageId, bool lastInChapter) {
    const Ref<BuildingRowCellData> rowData = CurrentRowCellData(stageId);
    const Ref<BuildingHeaderCellData> headerData = CurrentHeaderCellData(stageId);
    const Handle<BuildingRowCellView> nextView = NextRowCellView(rowData);
    const Handle<BuildingRowCellView> rowView = CurrentRowCellView(rowData);
    const Handle<BuildingHeaderCellView> headerView = CurrentHeaderCellView(headerData);
    // The view lookups return null for null records, so past this check rowData and headerData are
    // set too.
    if (!rowView || !headerView)
        co_return;

    _currentHeaderCellView = headerView;
    const bool isLast = IsLastRow(rowData->DataIndex);
    int headerLine = 0;
    bool jumpLater = false;
    headerView->PrepareProgressBarToAnimation();
    rowView->SetImage(BuildingCellStatus::Completed, rowData->StageId);
    rowView->PrepareToCompleteAnimation(lastInChapter);
    // Without a live view for the next card the unlocking is left out, and with it both jumps of
    // the list.
    const bool unlocksNext = !isLast && nextView;
    if (unlocksNext) {
        headerLine = headerData->DataIndex / NUMBER_OF_CELLS_PER_ROW;
        jumpLater = nextView->DataIndex / NUMBER_OF_CELLS_PER_ROW - headerLine > MaxLinesForEarlyJump;
        if (!jumpLater && Scroller)
            Scroller->JumpTo(headerLine);
        nextView->PrepareToUnlockAnimation(nextView->Data ? nextView->Data->SerialNumber : 0);
    }
    // The cards are put into their starting states above, before the lines pop in, so the old
    // state doesn't show during the opening.
    PrepareToOpenAnimation();
    co_await PopupOpenAnimation();

    Sequence sequence(this);
    sequence.AppendInterval(0.35f);
    sequence.Append(rowView->AnimateToCompleteState(lastInChapter));
    if (unlocksNext)
        sequence.Append(nextView->PlayUnlockAnimation());
    sequence.Append(rowView->AnimateCompleteCheckmark());
    sequence.AppendInterval(0.05f);
    // Added before the later jump, so the flight's two screen points are taken while the list
    // still stands still.
    sequence.AppendCallback({this, [this, rowView, headerView] { FlyCheckmark(rowView, headerView); }});
    if (jumpLater && !isLast)
        sequence.AppendCallback({this, [this, headerLine] {
                                     if (Scroller)
                                         Scroller->JumpTo(headerLine, FOCUS_ANIMATION_DURATION);
                                 }});
    // The flight isn't awaited; this pause gives it time before the banner's turn or the end.
    sequence.AppendInterval(0.38f);
    if (isLast && _comingSoonView) {
        sequence.AppendInterval(0.6f);
        sequence.Append(_comingSoonView->AnimateToActiveComingSoon());
    }
    co_await sequence;
}

Components::RewardBoxData StoryRoadmapScrollerController::TryGetChapterRewardBoxData() {
    // Empty data until ChangeCurrentToComplete has got past its check for views.
    return _currentHeaderCellView ? _currentHeaderCellView->GetRewardBoxData() : Components::RewardBoxData{};
}

void StoryRoadmapScrollerController::LateUpdate() {
    if (!Scroller || !_comingSoonView)
        return;
    // Pulled more than the threshold past its end, the list makes the banner glow.
    const float pastEnd = Scroller->Offset().y - Scroller->MaximumOffset().y;
    // With a maximum offset of 1000, an offset of 1150 is 150 past the end and glows, while 1100
    // is exactly at the threshold and doesn't.
    if (pastEnd > COMING_SOON_GLOW_EFFECT_THRESHOLD)
        _comingSoonView->ShowEffect();
    else
        _comingSoonView->DisableEffect();
}

}
