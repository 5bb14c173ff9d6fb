#include "puzzle/mechanics/mechanics_controller.h"

#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/mechanics/blockers/blocker_factory.h"
#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/blockers/show_stopper_controller.h"
#include "puzzle/mechanics/booster_awaiter.h"
#include "puzzle/mechanics/hook_controller.h"
#include "puzzle/mechanics/mechanic_action.h"
#include "puzzle/mechanics/slots_mechanic.h"

namespace Mahjong::Mechanics {

namespace {

bool UseShowstopper(const MahjongStage& stage) {
    return std::ranges::any_of(stage.MechanicsOptions.ActiveMechanics, [](MechanicsTypes type) {
        return type != MechanicsTypes::All && type != MechanicsTypes::TimerMode;
    });
}

}

IMechanicsController& MechanicsController::Clear() {
    _hookController->DisposeStage();
    return *this;
}

void MechanicsController::Setup(Ref<IField> field, Ref<MahjongStage> mahjongStage) {
    const Ref<ChipGraph> chipGraph = New<ChipGraph>(field);
    const InitializeData data{chipGraph, New<GraphState>(chipGraph), field, mahjongStage};
    _blockersLocator->Initialize(chipGraph, field, _chipCollector, _fieldManager);
    _blockersCreator->Initialize(data);

    // Every event of the stage reaches the reactions in this order.
    ReactionList reactions{_controllerFactory->CreateControllers()};
    if (UseShowstopper(*mahjongStage))
        reactions.emplace_back(New<ShowStopperController>());
    reactions.push_back(_actionCreator->Create());
    reactions.push_back(_boosterAwaiter);
    reactions.push_back(_slotsMechanic);
    _hookController->SetReactions(std::move(reactions));
    _hookController->Initialize(data);
    _viewFactory->DropPrepared();
}

void MechanicsController::Prepare(const MahjongStage& stage) {
    _viewFactory->Prepare(stage.MechanicsOptions.ActiveMechanics);
}

void MechanicsController::Dispose() {
    _hookController->Dispose();
}

}
