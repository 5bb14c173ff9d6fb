/*
 * Sets up the mechanics of a stage and ends those of the one before. Clear disposes the old
 * stage's reactions, Prepare and repeated PrepareAnother calls make views ahead, and Setup builds
 * the graph, the blockers and the list of reactions that will receive the stage's events.
 */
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

// A stage with only TimerMode, or with no mechanics, goes without.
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
    // The locator comes before the creators, which use it while they place blockers.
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
    _ahead.clear();
    // Whatever was made ahead and not taken by the blockers above is given up.
    _viewFactory->DropPrepared();
}

void MechanicsController::Prepare(const MahjongStage& stage) {
    const MechanicsOptions& options = stage.MechanicsOptions;
    _viewFactory->Prepare(options.ActiveMechanics);
    // A mechanic that lists its tiles has at most one blocker, and one view, on each; the first is made above.
    _ahead.clear();
    for (const MechanicsTypes type : options.ActiveMechanics) {
        // Four listed tiles add three entries, a single one adds none.
        if (const GuidOptions* listed = options.GetOptions(type); listed && listed->Guids().size() > 1)
            _ahead.insert(_ahead.end(), listed->Guids().size() - 1, type);
    }
    // PrepareAnother takes from the back, so the views are still made in the order of the
    // mechanics: A, A, B is stored as B, A, A.
    std::ranges::reverse(_ahead);
}

void MechanicsController::PrepareAnother() {
    if (_ahead.empty())
        return;
    _viewFactory->PrepareAnother(_ahead.back());
    _ahead.pop_back();
}

void MechanicsController::Dispose() {
    _hookController->Dispose();
}

}
