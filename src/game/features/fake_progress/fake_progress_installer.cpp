/*
 * Registers the installer in the registry's Features group, and does nothing else.
 */
#include "game/features/fake_progress/fake_progress_installer.h"

#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::FakeProgress {

REGISTER_INSTALLER(Features, FakeProgressInstaller);

}
