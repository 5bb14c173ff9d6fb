#pragma once

#include "puzzle/api/actions.h"
#include "runtime/inject.h"

namespace Mahjong::UI {
class IUIManager;
class SuperSlotAnimationController;
}

namespace Mahjong::Game {

class IChipCollector;

/// Gives the row one more slot, through a popup, once no tile is in flight. A cancellation ends it quietly.
class ExtraSlotAction : public IMahjongAction {
public:
    Task<> Execute(CancellationToken ct) final;

protected:
    Inject<UI::IUIManager> _uiManager;

private:
    virtual Ref<UI::SuperSlotAnimationController> CreatePopup() = 0;
    Task<> Play(CancellationToken ct);

    Inject<IChipCollector> _chipCollector;
};

/// Earned by watching an advertisement.
class AdsSlotAction : public ExtraSlotAction {
    Ref<UI::SuperSlotAnimationController> CreatePopup() override;
};

/// Granted by the mega booster.
class SuperSlotAction : public ExtraSlotAction {
    Ref<UI::SuperSlotAnimationController> CreatePopup() override;
};

}
