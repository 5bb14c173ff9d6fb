#include "game/services/quenzel_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/installers/installer_registry.h"
#include "game/services/analytics/quenzel_analytics_service.h"
#include "game/services/config/quenzel_config_service.h"
#include "game/services/quenzel_localization.h"

namespace Pelagrin::Game::Services {

void QuenzelInstaller::Install(Container& container) {
    InstallQuenzelConfigService(container);
    InstallService<QuenzelAnalyticsService>(container);
    // Its strings are read as it is made: every table of the language, and the English ones beneath.
    InstallRule<QuenzelLocalization>(container).Alone();
}

REGISTER_INSTALLER(Foundation, QuenzelInstaller);

}
