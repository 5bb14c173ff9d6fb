/*
 * Registers the shop's services, factories, rules and signal in a container, followed by the
 * separate offers. InstallServices holds the part that can also be installed alone, and Install
 * runs it first and adds the rest. The registration at the end enters the installer under
 * Features.
 */
#include "game/features/shop/core/shop_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/shop/core/lost_purchase_controller.h"
#include "game/features/shop/core/shop_service.h"
#include "game/features/shop/core/shop_transaction.h"
#include "game/features/shop/features/chain_offer/chain_offer.h"
#include "game/features/shop/features/comeback_offer/comeback_offer.h"
#include "game/features/shop/features/daily_reward/daily_shop_reward_service.h"
#include "game/features/shop/features/daily_reward/shop_initialization.h"
#include "game/features/shop/features/lucky_coupon/lucky_coupon.h"
#include "game/features/shop/features/no_ads/no_ads_offer.h"
#include "game/features/shop/features/shop_rules/shop_rules.h"
#include "game/features/shop/features/shop_rules/shop_session_hook.h"
#include "game/features/shop/features/shop_screen/shop_screen.h"
#include "game/features/shop/features/starter_pack/starter_pack.h"
#include "game/features/shop/purchase_flow.h"
#include "game/features/shop/shop_signals.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::Shop {

// Declared by hand, so a change to its parameters shows up as a link error here and not as a
// compile error.
void InstallNoAdsButton(Container& container);

// A service added here is present in both setups. One added to Install is absent where the
// services are installed alone.
void ShopInstaller::InstallServices(Container& container) {
    InstallService<ShopService>(container);
    InstallService<PurchaseFlow>(container);
    InstallService<ShopTransaction>(container);
    InstallService<DailyShopReward>(container);
    InstallService<ShopConfigService>(container);
    InstallService<DailyShopRewardAnalytics>(container);
    InstallService<ShopInitializationService>(container);
}

void ShopInstaller::Install(Container& container) {
    InstallServices(container);
    InstallService<ContainerPurchaseControllerFactory>(container);
    InstallFactory<NoAdsViewControllerFactory>(container);
    InstallService<ShopConfig>(container);
    InstallService<ShopViewConfigMahjongHooks>(container);
    ShopScreenInstaller::Install(container);
    InstallSignalAsync<ShopSignals::ShopClosed>(container);
    // Eager has these two created without waiting for another class to ask for them.
    InstallService<LostPurchaseController>(container).Eager();
    InstallService<StoreDialogRule>(container).Eager();
    InstallNoAdsButton(container);
    InstallStarterPack(container);
    InstallLuckyCoupon(container);
    InstallComebackOffer(container);
    InstallChainOffer(container);
}

REGISTER_INSTALLER(Features, ShopInstaller);

}
