/*
 * Registers the story's settings as a global service; the story config is taken once, at
 * construction, while the unlock level is asked for on each call.
 */
#include "game/features/story/story_config_service.h"

#include "core/services/ftue_config_service.h"
#include "core/services/norva_config_service.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::Story {

StoryConfigService::StoryConfigService() : _config(_configService->GetStoryConfig()) {}

int StoryConfigService::StoryUnlockAfterLevel() const {
    return _ftueConfigService->ShowStoryAfterLevel();
}

REGISTER_SERVICE(GlobalServices, StoryConfigService);

}
