#include "game/features/in_game_debug/pages/mahjong_page.h"

#include "engine/text/text.h"
#include "engine/ui/text_field.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/mahjong/collect_service.h"
#include "game/fsm/state_machine.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/level_types.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/session.h"
#include "puzzle/game/auto_win_handler.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

#include <charconv>

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(AutoWinTool);
REGISTER_TYPE(GreenScreenTool);
REGISTER_TYPE(ResetProgressTool);
REGISTER_TYPE(SelectMahjongLevelTool);
REGISTER_TYPE(DebugMahjongPagePresenter);

using ::Mahjong::API::SequenceBranch;

bool AutoWinAction::IsVisible() const {
    return ::Mahjong::Game::AutoWinHandler::Instance() != nullptr;
}

void AutoWinAction::Invoke() {
    if (const auto* handler = ::Mahjong::Game::AutoWinHandler::Instance())
        handler->Request();
}

void GreenScreenAction::Invoke() {
    if (!_greenScreen)
        _greenScreen = _developmentViewFactory->CreateGreenScreen(_greenScreenPosition);
    else
        _greenScreen->Destroy();
}

void ResetMahjongProgressAction::Invoke() {
    _infinityLevelsProgress->ClearProgress();
    _mahjongLevelProgress->SetLevelNumber(0, true);
    _mahjongProgress->ClearProgress();
}

int SelectMahjongLevelAction::MainCount() const {
    return _sequenceManager->GetProgressObject(SequenceBranch::Main)->LevelsCount();
}

int SelectMahjongLevelAction::GlobalID() const {
    const int main = _sequenceManager->GetProgressObject(SequenceBranch::Main)->LevelID();
    const int endless = _sequenceManager->GetProgressObject(SequenceBranch::Infinity)->LevelID();
    return main < MainCount() ? main : MainCount() + endless;
}

void SelectMahjongLevelAction::SetMahjongLevel(int globalIndex) {
    const int count = MainCount();
    const auto main = _sequenceManager->GetProgressObject(SequenceBranch::Main);
    if (globalIndex < count) {
        main->SetLevelNumber(globalIndex, true);
        return;
    }
    // An endless level: the main sequence is done, and the endless one stands at the chosen index.
    main->SetLevelNumber(count, true);
    _sequenceManager->GetProgressObject(SequenceBranch::Infinity)->SetLevelNumber(globalIndex - count, true);
}

void SelectMahjongLevelAction::Invoke() {
    auto session = Make<::Mahjong::API::SessionPayload>();
    session->OverridableTypes = _mahjongCollectService->GetChipTypes();
    FSM::GoMahjong(_stateMachine, {session});
}

void SelectMahjongLevelTool::OnAwake() {
    DebugToolBase::OnAwake();
    if (_actionButton)
        _listening.Add(_actionButton->OnClick.Subscribe(this, &SelectMahjongLevelTool::OnGoLevel));
    if (_increaseButton)
        _listening.Add(_increaseButton->OnClick.Subscribe(this, [this] { SetGlobalIndex(_globalIndex + 1); }));
    if (_decreaseButton)
        _listening.Add(_decreaseButton->OnClick.Subscribe(this, [this] { SetGlobalIndex(_globalIndex - 1); }));
    if (_globalInputField) {
        _listening.Add(_globalInputField->OnSelect.Subscribe(
            this, [this](const std::string&) { _globalInputField->SetText(""); }));
        _listening.Add(_globalInputField->OnEndEdit.Subscribe(this, &SelectMahjongLevelTool::OnChangeGlobalLevel));
    }
    RefreshView();
}

void SelectMahjongLevelTool::WhenEnabled() {
    RefreshView();
}

void SelectMahjongLevelTool::RefreshView() {
    if (DevelopmentAction)
        SetGlobalIndex(DevelopmentAction->GlobalID());
}

void SelectMahjongLevelTool::SetGlobalIndex(int value) {
    _globalIndex = std::max(value, 0);
    if (!DevelopmentAction)
        return;
    const int count = DevelopmentAction->MainCount();
    const bool endless = _globalIndex >= count;
    if (_globalInputField)
        _globalInputField->SetText(std::to_string(_globalIndex + 1));
    if (_levelName)
        _levelName->SetText(endless ? Format("Endless level {0}", _globalIndex - count + 1)
                                    : Format("Main level {0}", _globalIndex + 1));
    if (_levelsCount)
        _levelsCount->SetText(Format("{0} main levels; current: {1}", count, DevelopmentAction->GlobalID() + 1));
}

void SelectMahjongLevelTool::OnGoLevel() {
    if (!DevelopmentAction)
        return;
    DevelopmentAction->SetMahjongLevel(_globalIndex);
    if (const Handle<DebugMenuController> menu = GetComponentInParent<DebugMenuController>())
        menu->OnClose();
    DevelopmentAction->Invoke();
}

void SelectMahjongLevelTool::OnChangeGlobalLevel(const std::string& text) {
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || text.empty()) {
        SetGlobalIndex(_globalIndex);
        return;
    }
    SetGlobalIndex(number - 1);
}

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
