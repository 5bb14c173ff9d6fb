#include "puzzle/mechanics/mechanics_controller.h"

#include "puzzle/mechanics/booster_awaiter.h"
#include "puzzle/mechanics/hook_controller.h"
#include "puzzle/mechanics/mechanic_action.h"
#include "puzzle/mechanics/slots_mechanic.h"

namespace Mahjong::Mechanics {

IMechanicsController& MechanicsController::Clear() {
    _hookController->DisposeStage();
    return *this;
}

void MechanicsController::Setup(Ref<IField> field, Ref<MahjongStage> mahjongStage) {
    const InitializeData data{.Field = field, .LevelSetup = mahjongStage};

    // Every event of the stage reaches the reactions in this order.
    ReactionList reactions{_actionCreator->Create(), _boosterAwaiter};
    if (_slotsMechanic)
        reactions.push_back(_slotsMechanic);
    _hookController->SetReactions(std::move(reactions));
    _hookController->Initialize(data);
}

void MechanicsController::Dispose() {
    _hookController->Dispose();
}

}
