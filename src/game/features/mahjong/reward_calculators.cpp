/*
 * Works out the coins, energy and star box stars of a level. Each calculator takes a base amount,
 * multiplies it by the model's multiplier and sets its own entry, without reading what another one
 * wrote, so they can run in any order. The multiplication saturates, so a huge reward stops at the
 * limit instead of wrapping round to a negative number.
 */
#include "game/features/mahjong/reward_calculators.h"

#include "core/services/ftue_config_service.h"
#include "game/features/star_box/star_box_rule.h"
#include "puzzle/api/mahjong_const.h"
#include "puzzle/api/remote_config.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features {

using namespace ::Mahjong::API;

void MoneyRewardCalculator::CalculateResult(const ResultCalculation& model) {
    // In a money collecting level the base is the model's own MONEY_TEMP entry, otherwise the
    // configured reward for the difficulty. MONEY_TEMP is left as it was: 30 with a multiplier of
    // 2 gives 60, on a second run too.
    const int coins = model.GameMode() == GameModeType::MoneyCollecting
                          ? model.GetEntity(MahjongConst::Rewards::MONEY_TEMP)
                          : _mahjongConfigService->GetLevelReward(model.Difficulty());
    model.SetEntity(MahjongConst::Rewards::MONEY, Saturating::Multiply(coins, model.Multiplier));
}

void EnergyRewardCalculator::CalculateResult(const ResultCalculation& model) {
    model.SetEntity(MahjongConst::Rewards::ENERGY,
                    Saturating::Multiply(_ftueConfigService->CountEnergyLevel(), model.Multiplier));
}

void StarBoxRewardCalculator::CalculateResult(const ResultCalculation& model) {
    const int stars = _starBoxConfigService->CurrentStars(model.Difficulty());
    model.SetEntity(MahjongConst::Rewards::STAR_BOX, Saturating::Multiply(stars, model.Multiplier));
}

}
