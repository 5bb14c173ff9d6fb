/*
 * Turns what was collected in a session into rewards. Events from the tiles, the bomb and the
 * slots add to the observer's counts; when the result is calculated, each registered calculator
 * gets the same multiplier, and the entity calculator empties those counts into the result.
 */
#include "puzzle/services/session_rewards.h"

#include "puzzle/effects/bomb_effect.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/mechanics/slots_mechanic.h"
#include "runtime/saturating.h"

namespace Mahjong::Services {

void EntityCollectorObserver::Initialize() {
    // A triplet adds 1, not 3, under the look of its first tile.
    _chipCollector->OnTripletCollapse.Subscribe(
        this, [this](const ChipTriplet& triplet) { AddCount(triplet.A().ProxyType, 1); });
    _bomb->ChipDestroyed.Subscribe(this, [this](const std::string& look) { AddCount(look, 1); });
    _slotsMechanic->OnCollect.Subscribe(this, [this](CollectMechanics mechanic) {
        // A mechanic without an ID is counted under NONE.
        AddCount(GetID(mechanic).value_or(MahjongConst::Mechanics::NONE), 1);
    });
}

void EntityRewardCalculator::CalculateResult(const ResultCalculation& model) {
    // The product stops at the limit instead of overflowing; 3 at a multiplier of 5 gives 15.
    for (const auto& [key, count] : _observer->GetAndClear())
        model.AddEntity(key, Saturating::Multiply(count, model.Multiplier));
}

void SessionResultCalculator::CalculateResult(Ref<SessionResult> sessionResult) {
    const int multiplier = _multiplierService->CurrentMultiplier(sessionResult->Payload->LevelDifficulty());
    const ResultCalculation calculation{sessionResult, multiplier};
    for (const Ref<IRewardCalculator>& calculator : _diContainer->ResolveAll<IRewardCalculator>())
        calculator->CalculateResult(calculation);
}

}
