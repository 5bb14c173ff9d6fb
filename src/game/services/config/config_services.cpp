/*
 * Answers questions about level multipliers and ticket rewards from the remote configuration. A
 * difficulty picks one of three fields of the multiplier record, and the overload without an
 * argument first takes the difficulty from the current level. A ticket count is looked up in a
 * list of ranges. The services are registered at the end, one globally and the others locally.
 */
#include "game/services/config/config_services.h"

#include "core/data/remote/rewards_config.h"
#include "core/data/remote/service_config.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Services {

using Mahjong::API::LevelDifficulty;

int MultiplierConfigService::CurrentMultiplier() const {
    return CurrentMultiplier(_levelProvider->GetLevel().LevelMeta.LevelDifficulty);
}

int MultiplierConfigService::CurrentMultiplier(LevelDifficulty difficulty) const {
    // The document calls the difficulties what the player sees, which is one step up from the puzzle's names.
    switch (difficulty) {
    case LevelDifficulty::easy:
        return NormalLevel();
    case LevelDifficulty::normal:
        return HardLevel();
    case LevelDifficulty::heavy:
        return SuperHardLevel();
    // A factor of 1 leaves the amount as it is for a difficulty without a field of its own.
    default:
        return 1;
    }
}

int MultiplierConfigService::HardLevel() const {
    return _configService->GetMultiplierConfig().HardLevel;
}

int MultiplierConfigService::NormalLevel() const {
    return _configService->GetMultiplierConfig().NormalLevel;
}

int MultiplierConfigService::SuperHardLevel() const {
    return _configService->GetMultiplierConfig().SuperHardLevel;
}

std::vector<Core::ResourceSystem::ResourceCase>
TicketsRewardsConfigService::ConversionToResources(int ticketsCount) const {
    const auto& entries = _configService->GetTicketsRewardsConfig().RewardConfig;
    if (entries.empty())
        return {};
    for (const auto& [range, resources] : entries) {
        // The lower bound is included and the upper one is not: with ranges 0 to 10 and 10 to 20,
        // a count of 10 takes the second. An entry with fewer than two bounds is passed over.
        if (range.size() >= 2 && range[0] <= ticketsCount && ticketsCount < range[1])
            return resources;
    }
    // A count that no range holds gets the last entry's resources.
    return entries.back().ResourceCases;
}

REGISTER_SERVICE(GlobalServices, FtueConfigService);
REGISTER_SERVICE(LocalServices, EnergyService);
REGISTER_SERVICE(LocalServices, MultiplierConfigService);
REGISTER_SERVICE(LocalServices, TicketsRewardsConfigService);

}
