/*
 * Registers the profile, avatar and starting-resource services with the container, along with the
 * rule that reports avatar unlocks.
 */
#include "game/features/player/player_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/player/avatar_analytics_service.h"
#include "game/features/player/avatar_service.h"
#include "game/features/player/player_resources_service.h"
#include "game/features/player/profile_service.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::Player {

void PlayerInstaller::Install(Container& container) {
    InstallService<AvatarService>(container);
    InstallService<ProfileService>(container);
    InstallService<PlayerResourcesService>(container);
    // It has no service interface to call: its work comes from the subscription made in its
    // constructor.
    InstallRule<AvatarAnalyticsService>(container);
}

REGISTER_INSTALLER(Subsystems, PlayerInstaller);

}
