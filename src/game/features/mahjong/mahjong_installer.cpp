/*
 * Registers what a level pays and how that is shown. Install puts the reward rule and the three
 * calculators into the container it is given; the collect service is registered apart from it,
 * under LocalFoundation instead of Features.
 */
#include "game/features/mahjong/mahjong_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/mahjong/collect_service.h"
#include "game/features/mahjong/reward_calculators.h"
#include "game/features/mahjong/reward_rule.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features {

void MahjongInstaller::Install(Container& container) {
    InstallRule<MahjongRewardRule>(container);
    InstallService<EnergyRewardCalculator>(container);
    InstallService<MoneyRewardCalculator>(container);
    InstallService<StarBoxRewardCalculator>(container);
}

REGISTER_SERVICE(LocalFoundation, MahjongCollectService);
REGISTER_INSTALLER(Features, MahjongInstaller);

}
