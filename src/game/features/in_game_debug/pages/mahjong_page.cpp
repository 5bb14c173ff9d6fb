/*
 * Lets a developer browse the mahjong levels, change their attempts, pick the current one and
 * start it, with small tools for auto win, a green screen and a progress reset. Levels have one
 * global index: the main sequence comes first and the endless one follows, repeating in cycles.
 * The action converts that index into places within a sequence or a cycle and talks to the game's
 * services. The selection tool holds the chosen index, builds the rows of the range around it and
 * refreshes its labels through SetGlobalIndex. Starting a level first moves the sequences to the
 * chosen index, then closes popups, and only then enters the level.
 */
#include "game/features/in_game_debug/pages/mahjong_page.h"

#include "core/fsm/states.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "engine/ui/text_field.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/mahjong/collect_service.h"
#include "game/fsm/state_machine.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/level_types.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/remote_config.h"
#include "puzzle/api/session.h"
#include "puzzle/game/auto_win_handler.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

#include <charconv>

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(AutoWinTool);
REGISTER_TYPE(GreenScreenTool);
REGISTER_TYPE(ResetProgressTool);
REGISTER_TYPE(SelectMahjongLevelTool);
REGISTER_TYPE(MechanicsDropdown);
REGISTER_TYPE(DebugMahjongPagePresenter);

using ::Mahjong::API::MechanicsTypes;
using ::Mahjong::API::SequenceBranch;

// The action makes sense only while a handler exists. Invoke tests for it again, as it may be gone
// by the time of the tap.
bool AutoWinAction::IsVisible() const {
    return ::Mahjong::Game::AutoWinHandler::Instance() != nullptr;
}

void AutoWinAction::Invoke() {
    if (const auto* handler = ::Mahjong::Game::AutoWinHandler::Instance())
        handler->Request();
}

// Works as a switch: one call creates the screen and the next destroys it. Creating it again
// depends on the handle testing false once its screen is destroyed.
void GreenScreenAction::Invoke() {
    if (!_greenScreen)
        _greenScreen = _developmentViewFactory->CreateGreenScreen(_greenScreenPosition);
    else
        _greenScreen->Destroy();
}

// Clears the attempts and results of both sequences and puts the main one back at its first level.
// The position of the endless sequence is not set here.
void ResetMahjongProgressAction::Invoke() {
    _infinityLevelsProgress->ClearProgress();
    _mahjongLevelProgress->SetLevelNumber(0, true);
    _mahjongProgress->ClearProgress();
}

int SelectMahjongLevelAction::MainCount() const {
    return _sequenceManager->GetProgressObject(SequenceBranch::Main)->LevelsCount();
}

int SelectMahjongLevelAction::EndlessCount() const {
    return _sequenceManager->GetProgressObject(SequenceBranch::Infinity)->LevelsCount();
}

int SelectMahjongLevelAction::GlobalID() const {
    return _levelService->GetMahjongLevel();
}

// The main sequence counts as finished once its LevelID reaches its count. With 100 main levels,
// 40 gives index 40; a main ID of 100 with an endless ID of 7 gives 107.
int SelectMahjongLevelAction::InitialIndex() const {
    const int main = _sequenceManager->GetProgressObject(SequenceBranch::Main)->LevelID();
    const int endless = _sequenceManager->GetProgressObject(SequenceBranch::Infinity)->LevelID();
    return main < MainCount() ? main : MainCount() + endless;
}

// A main level's number is raised by the endless sequence's LevelID: with an ID of 3, index 4
// becomes 7 and the global field shows 8. An endless index already counts the main levels and
// stays as it is.
int SelectMahjongLevelAction::WithOffset(int globalIndex) const {
    if (IsInfinity(globalIndex))
        return globalIndex;
    return globalIndex + _sequenceManager->GetProgressObject(SequenceBranch::Infinity)->LevelID();
}

// Takes that offset off a typed number, not going below 0: with an endless ID of 3, 8 becomes 5,
// which OnChangeGlobalLevel turns into index 4.
int SelectMahjongLevelAction::NoOffset(int index) const {
    if (IsInfinity(index))
        return index;
    return std::max(index - _sequenceManager->GetProgressObject(SequenceBranch::Infinity)->LevelID(), 0);
}

void SelectMahjongLevelAction::SetMahjongLevel(int globalIndex) {
    // With 100 main levels, index 107 leaves the main sequence at 100 and the endless one at 7.
    // For a main index the endless position is left alone.
    const int count = MainCount();
    const auto main = _sequenceManager->GetProgressObject(SequenceBranch::Main);
    if (globalIndex < count) {
        main->SetLevelNumber(std::max(globalIndex, 0), true);
        return;
    }
    // An endless level: the main sequence is done, and the endless one stands at the chosen index.
    main->SetLevelNumber(count, true);
    _sequenceManager->GetProgressObject(SequenceBranch::Infinity)->SetLevelNumber(globalIndex - count, true);
}

// Does not wait for the task, so the level may start after this returns. The task uses this
// action's members after its waits, so the action has to live until it ends.
void SelectMahjongLevelAction::Invoke() {
    CloseAndStart();
}

Task<> SelectMahjongLevelAction::CloseAndStart() {
    // A second tap while the first start is still waiting ends here, so two starts never overlap.
    if (std::exchange(_isStarting, true))
        co_return;
    // Clears the flag however the task ends, also by an exception; otherwise no later start would
    // get past the check.
    const Finally done([this] { _isStarting = false; });
    // What is open goes first. A popup left up (the offer of hearts) stays over the level, and its flow, answered
    // there, brings the main screen back over it; closed now, that flow ends before the level comes.
    co_await _viewService->HideAllViews(Core::ViewSystem::ViewType::Popup);
    co_await NextFrame();
    StartLevel();
}

void SelectMahjongLevelAction::StartLevel() {
    // From a story stage the level goes through the game's state, as the story's own way to play does: entered at once,
    // the level would play over the stage's scene, which nothing then takes away.
    if (dynamic_cast<const Core::FSM::IStoryState*>(_stateMachine->CurrentState().Get())) {
        FSM::GoGame(_stateMachine, FSM::GamePayload{FSM::StateName::StoryStateBuilding, true});
        return;
    }
    // The payload names no level, so the sequences must already stand at the chosen one.
    auto session = Make<::Mahjong::API::SessionPayload>();
    session->OverridableTypes = _mahjongCollectService->GetChipTypes();
    FSM::GoMahjong(_stateMachine, {session});
}

// The place within the branch, counted on through the cycles: with 100 main levels, index 265
// gives 165. Progress is kept under this number, so the same level in two cycles has separate
// attempts.
int SelectMahjongLevelAction::ToInfinity(int globalIndex) const {
    return IsInfinity(globalIndex) ? globalIndex - MainCount() : globalIndex;
}

// The place within one cycle: with 100 main and 50 endless levels, index 265 gives 165 % 50 = 15.
// The test for an empty endless sequence avoids a division by zero.
int SelectMahjongLevelAction::ToLocal(int globalIndex) const {
    if (!IsInfinity(globalIndex))
        return globalIndex;
    const int endless = EndlessCount();
    return endless == 0 ? globalIndex - MainCount() : (globalIndex - MainCount()) % endless;
}

LevelRange SelectMahjongLevelAction::GetData(int globalIndex) const {
    const int main = MainCount();
    if (!IsInfinity(globalIndex))
        return {.Start = 0,
                .End = main,
                .CurrentIndex = _sequenceManager->GetProgressObject(SequenceBranch::Main)->LevelID(),
                .Count = main,
                .Branch = SequenceBranch::Main};
    const int endless = EndlessCount();
    // With 100 main and 50 endless levels, index 265 is in cycle 165 / 50 = 3, so the range runs
    // from 250 up to but not including 300. Without endless levels the range is empty.
    const int cycle = endless == 0 ? 0 : (globalIndex - main) / endless;
    return {.Start = main + endless * cycle,
            .End = main + endless * (cycle + 1),
            .CurrentIndex = _sequenceManager->GetProgressObject(SequenceBranch::Infinity)->LevelID(),
            .Count = endless,
            .Cycle = cycle,
            .Branch = SequenceBranch::Infinity};
}

::Mahjong::API::ILevelsProgress& SelectMahjongLevelAction::GetProgress(int globalIndex) {
    if (IsInfinity(globalIndex))
        return *_infinityProgress;
    return *_progress;
}

::Mahjong::API::LevelProgress SelectMahjongLevelAction::GetLevelProgress(int globalIndex) {
    return GetProgress(globalIndex).GetLevelProgress(ToInfinity(globalIndex));
}

::Mahjong::API::LevelResult SelectMahjongLevelAction::GetLevel(int globalIndex) {
    return _levelProvider->GetLevel(ToInfinity(globalIndex), GetData(globalIndex).Branch);
}

bool SelectMahjongLevelAction::HasSwap(int globalIndex) {
    const LevelRange range = GetData(globalIndex);
    // Asks by the place in the cycle, counted from 1, so index 265 in the example above asks for
    // level 16 of 50, as would the same level in any other cycle.
    return _swapProvider->Get(range.Branch, ToLocal(globalIndex) + 1, range.Count).has_value();
}

void SelectMahjongLevelAction::AddAttempts(int globalIndex) {
    GetProgress(globalIndex).AddAttempt(ToInfinity(globalIndex));
}

void SelectMahjongLevelAction::RemoveAttempts(int globalIndex) {
    GetProgress(globalIndex).RemoveAttempt(ToInfinity(globalIndex));
}

// Moves the sequence that globalIndex belongs to and returns the new global index. The position is
// read back from the sequence, so the result is what it accepted. With 100 main levels, a local
// 165 in the endless branch returns 265.
int SelectMahjongLevelAction::SetSequenceIndex(int localIndex, int globalIndex) {
    const int main = MainCount();
    if (IsInfinity(globalIndex)) {
        const auto endless = _sequenceManager->GetProgressObject(SequenceBranch::Infinity);
        endless->SetLevelNumber(std::max(localIndex, 0), true);
        return endless->LevelID() + main;
    }
    // The count itself marks the main sequence as done.
    const auto sequence = _sequenceManager->GetProgressObject(SequenceBranch::Main);
    sequence->SetLevelNumber(std::clamp(localIndex, 0, main), true);
    return sequence->LevelID();
}

void SelectMahjongLevelTool::OnAwake() {
    DebugToolBase::OnAwake();
    if (_actionButton)
        _listening.Add(_actionButton->OnClick.Subscribe(this, &SelectMahjongLevelTool::OnGoLevel));
    if (_increaseButton)
        _listening.Add(_increaseButton->OnClick.Subscribe(this, &SelectMahjongLevelTool::OnNextLevel));
    if (_decreaseButton)
        _listening.Add(_decreaseButton->OnClick.Subscribe(this, &SelectMahjongLevelTool::OnPrevLevel));
    if (_refreshButton)
        _listening.Add(_refreshButton->OnClick.Subscribe(this, [this] { RefreshView(); }));
    // Selecting a field empties it for a new number. If it is left empty, the end of editing finds
    // no number and SetGlobalIndex writes the old values back.
    for (const Handle<TextField>& field : {_globalInputField, _localInputField})
        if (field)
            _listening.Add(field->OnSelect.Subscribe(this, [field](const std::string&) { field->SetText(""); }));
    if (_globalInputField)
        _listening.Add(_globalInputField->OnEndEdit.Subscribe(this, &SelectMahjongLevelTool::OnChangeGlobalLevel));
    if (_localInputField)
        _listening.Add(_localInputField->OnEndEdit.Subscribe(this, &SelectMahjongLevelTool::OnChangeLocalLevel));
    if (_mechanicsDropdown)
        _listening.Add(_mechanicsDropdown->OnClick.Subscribe(this, &SelectMahjongLevelTool::FilterLevels));
}

void SelectMahjongLevelTool::WhenStarted() {
    // Comes first because the range that is listed depends on _globalIndex.
    PreInitialize();
    TryInitialize();
}

void SelectMahjongLevelTool::PreInitialize() {
    if (DevelopmentAction)
        _globalIndex = DevelopmentAction->InitialIndex();
}

void SelectMahjongLevelTool::TryInitialize() {
    if (_initialized || !DevelopmentAction)
        return;
    _initialized = true;
    Initialize();
}

// Does nothing before the first initialization, which WhenStarted performs.
void SelectMahjongLevelTool::WhenEnabled() {
    // The selection comes back to the current level.
    if (_initialized && DevelopmentAction)
        SetGlobalIndex(DevelopmentAction->InitialIndex());
}

// Rebuilds the rows, so attempts and swaps changed elsewhere show up, and keeps the selected
// index.
void SelectMahjongLevelTool::RefreshView() {
    if (_initialized && DevelopmentAction)
        Initialize();
}

void SelectMahjongLevelTool::Initialize() {
    InitializeAll();
}

// Builds the rows of the range that holds the selected level: the main sequence or a single
// endless cycle. _data holds only the rows that pass the filter, in order, while _dataDict finds
// them by their place in the range and has gaps where levels are hidden.
void SelectMahjongLevelTool::InitializeAll() {
    const LevelRange range = DevelopmentAction->GetData(_globalIndex);
    _data.clear();
    _dataDict.clear();
    for (int key = 0; key < range.End - range.Start; ++key) {
        const int index = range.Start + key;
        const ::Mahjong::API::LevelMeta meta = DevelopmentAction->GetLevelInfo(index);
        if (_filter != MechanicsTypes::All && !Contains(meta.Mechanics, _filter))
            continue;
        auto row = Make<MahjongRowCellData>();
        row->Index = index;
        row->InternalIndex = key;
        row->HasSwap = DevelopmentAction->HasSwap(index);
        row->LevelText = std::to_string(DevelopmentAction->ToLocal(index) + 1);
        row->LevelProgress = DevelopmentAction->GetLevelProgress(index);
        row->LevelMeta = meta;
        // The row's handlers point at this tool, so they must not run after it is destroyed.
        row->ClickDelegate = [this](Handle<MahjongRowCellView> cell) { OnGoCell(std::move(cell)); };
        row->PlusDelegate = [this](Handle<MahjongRowCellView> cell) { AddAttempt(std::move(cell)); };
        row->MinusDelegate = [this](Handle<MahjongRowCellView> cell) { RemoveAttempt(std::move(cell)); };
        _data.push_back(row);
        _dataDict[key] = row;
    }
    // Set before SetGlobalIndex, which rebuilds the list when it finds a different End; without
    // this the rows would be built twice.
    _prevLocalMax = range.End;
    if (_mahjongScrollerController)
        _mahjongScrollerController->Initialize(_data);
    SetGlobalIndex(_globalIndex);
    JumpTo();
}

// The index is a place in the range. With rows left at places 3, 8 and 20, asking for 8 finds its
// own row, while 5 is hidden and is limited to the last position, 2.
Ref<MahjongRowCellData> SelectMahjongLevelTool::GetCell(int index) const {
    if (const auto row = _dataDict.find(index); row != _dataDict.end())
        return row->second;
    // A level that the filter hides: the highlight falls on the row at the same place.
    if (_data.empty())
        return nullptr;
    return _data[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(_data.size()) - 1))];
}

std::string SelectMahjongLevelTool::GetMechanics(const ::Mahjong::API::LevelMeta& meta) {
    std::string names;
    for (const MechanicsTypes mechanic : meta.Mechanics)
        names += (names.empty() ? "" : " | ") + ToString(mechanic);
    return names;
}

// The one path for changing the selection. It also serves to rewrite the labels and fields when
// called with the current index, as after a wrong entry or a change of attempts. Negative values
// become 0.
void SelectMahjongLevelTool::SetGlobalIndex(int value) {
    if (!DevelopmentAction) {
        _globalIndex = std::max(value, 0);
        return;
    }
    // The old row is found through the old index, so it has to lose its highlight before
    // _globalIndex changes.
    if (const Ref<MahjongRowCellData> old = GetCell(DevelopmentAction->ToLocal(_globalIndex)))
        old->SetSelected(false);
    _globalIndex = std::max(value, 0);
    const LevelRange range = DevelopmentAction->GetData(_globalIndex);
    const ::Mahjong::API::LevelMeta meta = DevelopmentAction->GetLevelInfo(_globalIndex);
    const ::Mahjong::API::LevelProgress progress = DevelopmentAction->GetLevelProgress(_globalIndex);
    const int inBranch = DevelopmentAction->ToInfinity(_globalIndex) + 1;
    if (_lucky)
        _lucky->SetText(Format("Lucky: {0}", DevelopmentAction->GetLuckyCoefficient(_globalIndex)));
    if (_attempts)
        _attempts->SetText(Format("Attempts: {0}", progress.Attempts));
    if (_levelName)
        _levelName->SetText("Level: " + meta.Name);
    if (_mechanics) {
        const std::string mechanics = GetMechanics(meta);
        _mechanics->SetText("Mechanics: " + (mechanics.empty() ? std::string("none") : mechanics));
    }
    // In cycle 3 of 50 endless levels this reads "50 / 3"; in the main sequence or the first cycle
    // it reads only the count.
    if (_levelsCount)
        _levelsCount->SetText(range.Cycle != 0 ? Format("{0} / {1}", range.Count, range.Cycle)
                                               : Format("{0}", range.Count));
    if (_globalInputField)
        _globalInputField->SetText(std::to_string(DevelopmentAction->WithOffset(_globalIndex) + 1));
    if (_localInputField)
        _localInputField->SetText(std::to_string(inBranch));
    if (const Ref<MahjongRowCellData> row = GetCell(DevelopmentAction->ToLocal(_globalIndex)))
        row->SetSelected(true);
    // Moving into another range, or another cycle, shows that range.
    if (range.End != _prevLocalMax) {
        // End tells the ranges apart: with 100 main and 50 endless levels it is 100 for the main
        // one, then 150, 200 and so on for the cycles.
        _prevLocalMax = range.End;
        InitializeAll();
    }
}

Task<> SelectMahjongLevelTool::JumpTo() {
    // The list lays out its lines first.
    co_await NextFrame();
    if (_mahjongScrollerController && DevelopmentAction) {
        // Worked out after the wait, because the rows or the selection may have changed in the
        // meantime.
        const int local = DevelopmentAction->ToLocal(_globalIndex);
        // Finds the first visible row at or after the selected level. With places 3, 8 and 20 left
        // by the filter, a local 5 goes to position 1; a local 30 finds none and is held to the
        // last position, 2. An empty list gives 0.
        const auto place = std::ranges::find_if(
            _data, [&](const Ref<MahjongRowCellData>& row) { return row->InternalIndex >= local; });
        _mahjongScrollerController->JumpTo(
            static_cast<int>(std::min(place - _data.begin(), std::ptrdiff_t(std::max<size_t>(_data.size(), 1) - 1))));
    }
}

void SelectMahjongLevelTool::FilterLevels(MechanicsTypes value) {
    _filter = value;
    if (DevelopmentAction)
        InitializeAll();
}

// The sequences are moved before Invoke, since starting the level takes its position from them and
// not from this tool.
void SelectMahjongLevelTool::OnGoLevel() {
    if (!DevelopmentAction)
        return;
    DevelopmentAction->SetMahjongLevel(_globalIndex);
    if (const Handle<DebugMenuController> menu = GetComponentInParent<DebugMenuController>())
        menu->OnClose();
    DevelopmentAction->Invoke();
}

void SelectMahjongLevelTool::OnGoCell(Handle<MahjongRowCellView> cell) {
    if (!cell || !cell->CurrentData || !DevelopmentAction)
        return;
    // The level becomes the current one; it is not started.
    SetGlobalIndex(cell->CurrentData->Index);
    DevelopmentAction->SetMahjongLevel(_globalIndex);
}

void SelectMahjongLevelTool::AddAttempt(Handle<MahjongRowCellView> cell) {
    if (!cell || !cell->CurrentData || !DevelopmentAction)
        return;
    DevelopmentAction->AddAttempts(cell->CurrentData->Index);
    UpdateView(cell);
    // Rewrites the attempts label in case the changed level is the selected one, and puts back the
    // highlight that UpdateView removes from a row standing in for a hidden level.
    SetGlobalIndex(_globalIndex);
}

void SelectMahjongLevelTool::RemoveAttempt(Handle<MahjongRowCellView> cell) {
    if (!cell || !cell->CurrentData || !DevelopmentAction)
        return;
    DevelopmentAction->RemoveAttempts(cell->CurrentData->Index);
    UpdateView(cell);
    SetGlobalIndex(_globalIndex);
}

// Reloads the row's stored copies before repainting, as the cell reads only those. The local
// reference keeps the row while SetData unsubscribes it and assigns it again.
void SelectMahjongLevelTool::UpdateView(const Handle<MahjongRowCellView>& cell) {
    const Ref<MahjongRowCellData> row = cell->CurrentData;
    row->LevelProgress = DevelopmentAction->GetLevelProgress(row->Index);
    row->LevelMeta = DevelopmentAction->GetLevelInfo(row->Index);
    cell->SetData(cell->DataIndex, row);
    row->SetSelected(row->Index == _globalIndex);
}

namespace {

// The whole text must be one number that fits an int; "7b", "+7" and empty text give nothing.
// Negative numbers pass and are limited further on.
std::optional<int> ParseNumber(const std::string& text) {
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return number;
}

}

void SelectMahjongLevelTool::OnChangeGlobalLevel(const std::string& text) {
    const std::optional<int> number = ParseNumber(text);
    if (!number || !DevelopmentAction) {
        SetGlobalIndex(_globalIndex);
        return;
    }
    // Changes only the selection; the sequences move when the level is started. The field counts
    // from 1, and a result of -1 is raised to 0 by SetGlobalIndex.
    SetGlobalIndex(DevelopmentAction->NoOffset(*number) - 1);
    JumpTo();
}

void SelectMahjongLevelTool::OnChangeLocalLevel(const std::string& text) {
    const std::optional<int> number = ParseNumber(text);
    if (!number || !DevelopmentAction) {
        SetGlobalIndex(_globalIndex);
        return;
    }
    // Unlike the global field, this moves the sequence at once. The number counts within the
    // branch, so 166 typed while an endless level is selected stands for its index 165, not for a
    // place in the cycle.
    SetGlobalIndex(DevelopmentAction->SetSequenceIndex(*number - 1, _globalIndex));
    JumpTo();
}

// Only this tool is refreshed on every update, because its action depends on a handler that may
// appear or vanish while the page is open. Refreshing the level tool here would rebuild all its
// rows each time.
void DebugMahjongPagePresenter::Update() {
    if (_autoWinTool)
        _autoWinTool->RefreshView();
}

void DebugMahjongPagePresenter::RefreshView() {
    if (_autoWinTool)
        _autoWinTool->RefreshView();
    if (_greenScreenTool)
        _greenScreenTool->RefreshView();
    if (_resetProgressTool)
        _resetProgressTool->RefreshView();
    if (_scrollSelectMahjongLevelTool)
        _scrollSelectMahjongLevelTool->RefreshView();
}

}
