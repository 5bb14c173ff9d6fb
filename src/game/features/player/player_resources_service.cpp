/*
 * Adds the configured starting coins on each call, so the caller must keep it to one.
 */
#include "game/features/player/player_resources_service.h"

#include "core/services/ftue_config_service.h"
#include "game/features/progress_system/currency_progress.h"

namespace Pelagrin::Game::Features::Player {

void PlayerResourcesService::Setup() {
    _coinProgress->AddCoins(_ftueConfigService->StartCoins(), "first_launch");
}

}
