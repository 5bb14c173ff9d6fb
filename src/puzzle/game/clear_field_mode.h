#pragma once

#include "puzzle/game/base_game_mode.h"

namespace Mahjong::UI {
class BoosterPanelController;
}

namespace Mahjong::Game {

/// The plain mode: won by clearing the field, lost when the slot row is full.
class ClearFieldMode : public BaseGameMode {
protected:
    void MakeGameUI() override;

    Ref<UI::BoosterPanelController> MakeBoosterPanel();
    void MakeLowSpaceWarning();
    void MakeSettings();
    void MakeStageMarks();

private:
    int GetLevelProgress() const;
};

}
