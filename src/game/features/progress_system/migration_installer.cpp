/*
 * Puts the save migration rules and the controller that runs them into one container.
 */
#include "game/features/progress_system/migration_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/progress_system/migrations/content_migrations.h"
#include "game/features/progress_system/migrations/stage_migration.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::ProgressSystem {

void MigrationInstaller::Install(Container& container) {
    // The order of these lines doesn't set the order of running: the controller sorts the rules by
    // `Prioritization`.
    InstallRule<StageMigrationRule>(container);
    InstallRule<DecorationMigrationRule>(container);
    InstallRule<MigrationController>(container);
    InstallRule<MahjongSequenceMigration>(container);
}

REGISTER_INSTALLER(Subsystems, MigrationInstaller);

}
