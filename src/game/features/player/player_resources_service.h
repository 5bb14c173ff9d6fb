/*
 * Declares the grant of a new player's coins, which keeps no state of its own, just the source of
 * the amount and the progress it goes to.
 */
#pragma once

#include "game/features/player/player_services.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IFtueConfigService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ICoinProgress;
}

namespace Pelagrin::Game::Features::Player {

class PlayerResourcesService final : public IPlayerResourcesService {
public:
    void Setup() override;

private:
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
};

}
