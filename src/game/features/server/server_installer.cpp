/*
 * Registers the server kit's two installers, one under Subsystems, one under Features.
 */
#include "game/features/server/server_installer.h"

#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::Server {

REGISTER_INSTALLER(Subsystems, NakamaInstaller);
REGISTER_INSTALLER(Features, ServerCommunicationInstaller);

}
