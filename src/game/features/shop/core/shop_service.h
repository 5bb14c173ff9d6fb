#pragma once

#include "core/fsm/bootstrap.h"
#include "core/services/ftue_config_service.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_transaction.h"
#include "game/services/analytics/analytics_service.h"
#include "platform/in_app_store.h"
#include "platform/network.h"
#include "puzzle/api/level_services.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Shop {

class IShopConfig;

/// A paid purchase that is not granted yet.
struct UngrantedPurchase {
    std::string ProductId;
    std::string TransactionId;

    FIELDS(ProductId, TransactionId);
};

/// The paid purchases not granted yet, and the transactions already taken, in the preferences: what the store
/// delivers is stored in the same frame as the store is told it is complete, so a purchase is never lost or paid twice.
struct PurchaseLedger {
    static constexpr const char* UngrantedKey = "shop_ungranted_purchases";
    static constexpr const char* TakenKey = "shop_taken_transactions";
    /// Enough to recognise a store that delivers a purchase again.
    static constexpr size_t TakenKept = 200;

    static std::vector<UngrantedPurchase> Ungranted();
    static void Add(const UngrantedPurchase& purchase);
    /// The oldest of this transaction, or else of this product.
    static bool Remove(const std::string& productId, const std::string& transactionId = {});
    static bool IsTaken(const std::string& transactionId);
};

class ShopService final : public IShopService, public Core::FSM::IBootstrap {
public:
    ShopService();

    int Order() const override { return std::numeric_limits<int>::min(); }
    Task<> InitializeAsync() override;

    bool IsShopEnabled() const override;
    bool IsDiscountApplied() const override { return _isDiscountApplied; }
    std::string PurchaseProductId() const override;
    std::vector<std::string> PurchaseProductIds() const override;
    /// As it was when the service was made: (shop enabled, true).
    std::pair<bool, bool> ShopEnabledAtStart() const { return _isShopEnabled; }

    Task<bool> Configure() override;
    std::vector<Ref<DealViewData>> Products() const override { return _products; }
    std::vector<Core::Data::ChainOfferItem>& ChainOfferProducts() override { return _chainOfferProducts; }
    std::vector<Core::Data::OffersBaseData>& TicketSaleData() override { return _ticketSaleData; }
    std::vector<Core::Data::OffersBaseData>& EnergyOfferData() override { return _energyOfferData; }
    std::vector<Ref<DealViewData>> ComebackOfferData() const override { return _comebackOfferData; }

    Task<PurchaseResult> PurchaseProduct(std::string productId) override;
    Task<LostPurchaseGrant> LostPurchaseProduct(std::string productId, bool needDiscount) override;
    void ApplyDiscount() override;
    void RemoveDiscount() override;
    void SettleCoupon() override;
    void ClearPurchaseId() override;

    bool IsStoreReady() const { return _storeProducts.has_value(); }

private:
    void OnStoreInitialized(const std::vector<Platform::StoreProduct>& products);
    void OnStoreInitializeFailed(const std::string& reason);
    void OnProcessPurchase(const Platform::StorePurchase& purchase);
    /// Tells the store once this frame's save has been written.
    Task<> ConfirmOnceSaved(std::string transactionId);
    void OnPurchaseFailed(const Platform::StoreProduct& product, const std::string& description);

    /// A failure when the product can't be bought now.
    /// `onSale`: the store must offer the product now, as it must for a new purchase.
    std::optional<PurchaseResult> CheckAvailability(const std::string& productId, bool onSale = true) const;
    /// Raises the offers' events and grants a shop or comeback deal; answers the deal granted. `coins`, when above 0,
    /// are the coins it gives in place of the deal's own.
    Ref<DealViewData> Grant(const std::string& productId, int coins = 0);
    /// The save holds the purchase from now on.
    void KeepDelivered(const std::string& productId, const std::string& transactionId, const Ref<DealViewData>& deal);
    /// Grants again a purchase that a replaced copy held and the save lacked.
    Task<LostPurchaseGrant> GrantOwed(ProgressSystem::DeliveredPurchase owed);
    bool IsKnownProduct(const std::string& productId) const;
    Ref<DealViewData> ShopDeal(const std::string& productId) const;
    void UpdateLocalStatistic(const std::string& productId);
    void SetPrices();

    Inject<IShopTransaction> _shopTransaction;
    Inject<IShopConfigService> _shopConfigService;
    InjectLazy<IShopConfig> _shopConfig;
    Inject<Services::IAnalyticsService> _analytics;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<ProgressSystem::IShopCascadeProgress> _shopCascadeProgress;
    Inject<ProgressSystem::IPurchasesProgress> _purchases;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<Platform::IInAppStore> _store;
    Inject<Platform::IReachability> _reachability;

    std::vector<Ref<DealViewData>> _products;
    std::vector<Ref<DealViewData>> _comebackOfferData;
    std::vector<Core::Data::ChainOfferItem> _chainOfferProducts;
    std::vector<Core::Data::OffersBaseData> _ticketSaleData;
    std::vector<Core::Data::OffersBaseData> _energyOfferData;
    std::optional<std::vector<Platform::StoreProduct>> _storeProducts;
    OrderedMap<std::string, int> _defaultProductRewards;
    bool _isInitialized = false;
    bool _isDiscountApplied = false;
    std::pair<bool, bool> _isShopEnabled{false, true};

    /// The call that waits, for which product, and the transaction that answered it.
    CompletionSource<PurchaseResult> _purchaseTcs;
    std::string _waitingProductId;
    std::string _answeredTransaction;
};

}
