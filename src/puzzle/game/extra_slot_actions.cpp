/*
 * Plays the popup for an extra slot; the derived actions share one controller type and differ only
 * in the view.
 */
#include "puzzle/game/extra_slot_actions.h"

#include "puzzle/game/chip_collector.h"
#include "puzzle/ui/popups/super_slot_popup.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::Game {

Task<> ExtraSlotAction::Execute(CancellationToken ct) {
    // Wraps the wait and the popup alike, so a cancellation in either ends quietly.
    return SuppressCancellation(Play(std::move(ct)));
}

Task<> ExtraSlotAction::Play(CancellationToken ct) {
    // The popup is created only after this wait.
    co_await WaitWhile([this] { return _chipCollector->MoveStateCheck(); }, ct);
    co_await CreatePopup()->Play(ct);
}

Ref<UI::SuperSlotAnimationController> AdsSlotAction::CreatePopup() {
    return _uiManager->CreateWithController<UI::SuperSlotAnimationController, UI::IAdsSlotPopupView>();
}

Ref<UI::SuperSlotAnimationController> SuperSlotAction::CreatePopup() {
    return _uiManager->CreateWithController<UI::SuperSlotAnimationController, UI::ISuperSlotPopupView>();
}

}
