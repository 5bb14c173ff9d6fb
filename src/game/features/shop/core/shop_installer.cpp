#include "game/features/shop/core/shop_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/shop/core/shop_service.h"
#include "game/features/shop/core/shop_transaction.h"

namespace Pelagrin::Game::Features::Shop {

void ShopInstaller::Install(Container& container) {
    InstallService<ShopService>(container);
    InstallService<ShopTransaction>(container);
    InstallService<ShopConfigService>(container);
}

}
