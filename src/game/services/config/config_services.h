/*
 * Declares thin adapters between the remote configuration and the interfaces that gameplay code
 * asks for. They keep no values of their own, so each answer comes from the injected configuration
 * at the time of the call.
 */
#pragma once

#include "core/services/energy_service.h"
#include "core/services/ftue_config_service.h"
#include "core/services/norva_config_service.h"
#include "core/services/story_config_service.h"
#include "core/services/tickets_rewards_config_service.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/multiplier_config_service.h"
#include "runtime/inject.h"

/// The small services that each interpret one remote document.
namespace Pelagrin::Game::Services {

class FtueConfigService final : public Core::Services::IFtueConfigService {
    // The override is private here, so it can be called only through the interface. It passes on a
    // reference to the configuration's own record.
    const Core::Data::FtueConfigContainer& Record() const override { return _configService->GetFtueConfig(); }

    Inject<Core::Services::INorvaConfigService> _configService;
};

class EnergyService final : public Core::Services::IEnergyService {
public:
    bool IsEnabled() const override { return _storyConfigService->IsFeatureEnabled(); }

private:
    Inject<Core::Services::IStoryConfigService> _storyConfigService;
};

class MultiplierConfigService final : public Mahjong::API::IMultiplierConfigService {
public:
    // Needs a current level, while the overload with a difficulty and the three getters below do
    // not.
    int CurrentMultiplier() const override;
    int CurrentMultiplier(Mahjong::API::LevelDifficulty difficulty) const override;
    int HardLevel() const override;
    int NormalLevel() const override;
    int SuperHardLevel() const override;

private:
    Inject<Core::Services::INorvaConfigService> _configService;
    // Injected lazily, since only the overload without an argument uses it.
    InjectLazy<Mahjong::API::IMahjongLevelProvider> _levelProvider;
};

class TicketsRewardsConfigService final : public Core::Services::ITicketsRewardsConfigService {
public:
    std::vector<Core::ResourceSystem::ResourceCase> ConversionToResources(int ticketsCount) const override;

private:
    Inject<Core::Services::INorvaConfigService> _configService;
};

}
