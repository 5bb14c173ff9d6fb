/*
 * Binds two rules as services and three models into the container handed to it, and passes the
 * installer to the registry so that this runs with the other features' installers.
 */
#include "game/screens/screens_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/shop/features/store_opening/store_opening_rule.h"
#include "game/installers/installer_registry.h"
#include "game/screens/core/mahjong_open_rule.h"
#include "game/screens/core/screen_buttons_order.h"
#include "game/screens/core/screen_models.h"

namespace Pelagrin::Game::Features::MainScreen {

void ScreensInstaller::Install(Container& container) {
    InstallService<Shop::ShopStoreOpenRule>(container);
    InstallService<Screens::Core::MahjongOpenRule>(container);
    InstallModel<Screens::Core::ScreenButtonsOrderModel>(container);
    // Both screen models are made here and handed over as finished objects, while the buttons'
    // order above is named by its type alone.
    InstallModel(container, Make<Screens::Core::StoryScreenModel>(true));
    InstallModel(container, Make<Screens::Core::MainScreenModel>(true));
}

// The main screen spawns its parts in binding order: the play button after the star box.
REGISTER_INSTALLER(Features, ScreensInstaller, StarBoxInstaller);

}
