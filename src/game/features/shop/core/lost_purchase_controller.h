#pragma once

#include "core/fsm/states.h"
#include "core/services/localization.h"
#include "core/views/view_service.h"
#include "game/features/shop/purchase_controller.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/screens/main/main_screen_signals.h"
#include "platform/in_app_store.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::Shop {

class IShopConfigService;

class ContainerPurchaseControllerFactory final : public PurchaseControllerFactory {
public:
    Ref<PurchaseController> Create(Services::AnalyticsOpenType openType, std::string sourceWindow,
                                   bool trackDiscount) override {
        return New<PurchaseController>(openType, std::move(sourceWindow), trackDiscount);
    }
};

/// Grants, each time the main screen opens, the paid purchases that no call was waiting for: with their popup and
/// their flight, oldest first. One that matches no product stays stored and holds up none of the others.
class LostPurchaseController final : public IDisposable {
public:
    LostPurchaseController();

    void Dispose() override;
    /// Grants at once what waits while the player stands on the main screen, as its opening would: false when
    /// nothing waits, or it is being granted already.
    Task<bool> GiveWaiting();
    /// The deal to fly; none when nothing was granted or nothing flies.
    Task<Ref<DealViewData>> PurchaseAttempt(std::string playerInput);
    Task<> ResourceFly(Ref<DealViewData> dealViewData);

private:
    void TryGiveLostPurchase(const Screens::Main::MainScreenSignals::ShowScreen& showScreenState);
    Task<> GiveAll();
    /// The player is still on the main screen: no level nor the story has been opened from it since the grants
    /// began, nor has the game left it.
    bool IsMainScreenLive() const;

    Inject<IShopService> _shopService;
    Inject<IShopViewFactory> _shopViewFactory;
    Inject<PurchaseControllerFactory> _purchaseFactory;
    Inject<SignalBus> _signalBus;
    Inject<IShopConfig> _shopConfig;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    bool _isGiving = false;
    /// Play or the story was pressed since the grants began.
    bool _hasGoneOn = false;
};

/// Puts the simulated store's question to the player in a dialog of the game's own.
class StoreDialogRule final : public IDisposable {
public:
    StoreDialogRule();
    void Dispose() override;

private:
    void OnConfirmationWanted(const Platform::StoreProduct& product);
    Task<> Ask(Platform::StoreProduct product);

    struct ShownProduct {
        std::string Title;
        /// Empty for the dialog's own.
        std::string Picture;
    };
    /// A deal of the shop by its title and picture; a deal of an offer by what it gives.
    ShownProduct ShownAs(const Platform::StoreProduct& product) const;

    Inject<Platform::IInAppStore> _store;
    Inject<IShopService> _shopService;
    Inject<IShopConfigService> _shopConfig;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
};

}
