#include "game/features/mahjong/mahjong_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/mahjong/reward_calculators.h"
#include "game/features/mahjong/reward_rule.h"

namespace Pelagrin::Game::Features {

void MahjongInstaller::Install(Container& container) {
    InstallRule<MahjongRewardRule>(container);
    InstallService<EnergyRewardCalculator>(container);
    InstallService<MoneyRewardCalculator>(container);
    InstallService<StarBoxRewardCalculator>(container);
}

}
