#pragma once

#include "core/data/serializable_time.h"
#include "core/data/shop_records.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::ProgressSystem {

struct ShopPersistentModel : virtual Object {
    std::optional<Core::Data::SerializableDateTime> StarterPackCooldown;
    std::optional<Core::Data::SerializableDateTime> StarterPackStartTime;
    std::optional<Core::Data::SerializableDateTime> DiscountCooldownStart;
    std::optional<Core::Data::SerializableDateTime> CooldownUntilNextDiscount;
    int LastSessionLeaveResult = 0;
    double TotalPaycheck = 0;
    bool HasDiscount = false;
    bool IsFirstDiscount = false;
    bool StarterPackStarted = false;
    bool HasShownStarterPack = false;
    bool CouponHasBeenClaimed = false;
    bool HasShownShopAfterLevel = false;
    bool HasInitializedCooldown = false;
    bool HasCooldownUntilNextDiscount = false;
    OrderedMap<std::string, int> CounterOffersLeftCount;
    FIELDS(StarterPackCooldown, StarterPackStartTime, DiscountCooldownStart, CooldownUntilNextDiscount,
           LastSessionLeaveResult, TotalPaycheck, HasDiscount, IsFirstDiscount, StarterPackStarted, HasShownStarterPack,
           CouponHasBeenClaimed, HasShownShopAfterLevel, HasInitializedCooldown, HasCooldownUntilNextDiscount,
           CounterOffersLeftCount);
};

struct ShopCascadeModel {
    int PeriodPayCheck = 0;
    int CurrentCascadeLevel = 0;
    bool HasStartedTracking = false;
    std::optional<Core::Data::SerializableDateTime> TrackingStartDate;
    FIELDS(PeriodPayCheck, CurrentCascadeLevel, HasStartedTracking, TrackingStartDate);
};

struct NoAdsPurchaseModel : virtual Object {
    std::optional<Core::Data::SerializableDateTime> purchaseDate;
    std::optional<Core::Data::SerializableDateTime> expireDate;
    /// In days.
    int period = 0;
    bool isActive = false;
    bool isPurchased = false;
    FIELDS(purchaseDate, expireDate, period, isActive, isPurchased);

    bool IsEmpty() const { return !purchaseDate && !expireDate && period == 0 && !isActive && !isPurchased; }
    void SetDefault();
};

struct NoAdsPersistentModel : virtual Object {
    Ref<NoAdsPurchaseModel> NoAdsModel = Make<NoAdsPurchaseModel>();
    FIELDS(Named("noAdsData", NoAdsModel));
};

struct ComebackOfferModel : virtual Object {
    DateTime LastResetProgressDate;
    int OffersPurchasedToday = 0;
    FIELDS(LastResetProgressDate, OffersPurchasedToday);
};

struct EnergyOfferPersistentModel : virtual Object {
    DateTime UpdatedDay;
    bool IsNotFirstOpened = false;
    OrderedMap<std::string, int> DealsBuyCount;
    FIELDS(UpdatedDay, IsNotFirstOpened, DealsBuyCount);
};

struct TicketSaleOfferPersistentModel : virtual Object {
    OrderedMap<std::string, int> DealsBuyCount;
    FIELDS(DealsBuyCount);
};

struct ChainOfferEventData : virtual Object {
    /// Empty when no event runs.
    std::string id;
    bool hasBeenPaidOnce = false;
    std::optional<Core::Data::SerializableDateTime> expireDate;
    FIELDS(id, hasBeenPaidOnce, expireDate);
};

struct ChainOfferModel : virtual Object {
    /// The step claimed last. Saves spell it this way.
    int LasSavedChain = 0;
    Ref<ChainOfferEventData> EventData;
    FIELDS(LasSavedChain, EventData);
};

/// A paid purchase granted into a save, by the store's transaction.
struct DeliveredPurchase {
    std::string ProductId;
    std::string TransactionId;
    /// The coins it gave, a lucky coupon's extra coins among them; 0 for none.
    int Coins = 0;
    FIELDS(ProductId, TransactionId, Coins);
};

/// The purchases granted into the save. They go with it to the server's copy and back, so that a copy that replaces
/// another can tell which of its purchases it lacks.
struct PurchasesModel {
    std::vector<DeliveredPurchase> Delivered;
    FIELDS(Delivered);
};

struct DailyShopRewardModel {
    std::optional<std::vector<Core::Data::DailyShopRewardData>> DailyRewardsData;
    FIELDS(DailyRewardsData);
};

}
