/*
 * Builds the interface of the plain mode from separate protected steps, so that a derived mode can
 * reuse single parts. The parts are created through the UI manager, most of them together with a
 * controller.
 */
#include "puzzle/game/clear_field_mode.h"

#include "puzzle/api/register.h"
#include "puzzle/api/requests.h"
#include "puzzle/ui/hud/booster_panel.h"
#include "puzzle/ui/hud/level_title.h"
#include "puzzle/ui/hud/low_space.h"
#include "puzzle/ui/hud/settings.h"
#include "puzzle/ui/hud/stage_marks.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::Game {

void ClearFieldMode::MakeGameUI() {
    MakeBoosterPanel();
    MakeLowSpaceWarning();
    _uiManager->Create<UI::ILevelTitleView>()->SetLevel(GetLevelProgress());
    MakeSettings();
    MakeStageMarks();
}

Ref<UI::BoosterPanelController> ClearFieldMode::MakeBoosterPanel() {
    return _uiManager->CreateWithController<UI::BoosterPanelController, UI::IBoosterPanelView>();
}

void ClearFieldMode::MakeLowSpaceWarning() {
    _uiManager->CreateWithController<UI::LowSpaceController, UI::ILowSpaceView>();
}

void ClearFieldMode::MakeSettings() {
    const auto settings = _uiManager->CreateWithController<UI::SettingsController, UI::ISettingsView>();
    settings->OnExitClick.Subscribe(this, [this] { ExitRequest(); });
}

void ClearFieldMode::MakeStageMarks() {
    // The marks are sized by the number of stages. Adding the controller to the hooks is what ties
    // it to the session's events; creating it alone does not.
    Hooks()->Add(_uiManager->CreateWithController<UI::StageMarksController, UI::IStageMarkView>(Count(Level().Stages)));
}

int ClearFieldMode::GetLevelProgress() const {
    // The level number comes from whoever answers the request, not from the level's own data.
    return _responseProvider->Get<IMahjongLevelNumberRequest>()->Request();
}

}
