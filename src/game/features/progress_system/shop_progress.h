#pragma once

#include "game/features/progress_system/models/shop_models.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features::ProgressSystem {

class IShopProgress : public virtual Object {
public:
    Event<Ref<ShopPersistentModel>> OnShopUpdated;

    virtual Ref<ShopPersistentModel> Model() const = 0;
    virtual bool IsPayer() const = 0;
    virtual void SaveShop(Ref<ShopPersistentModel> model, bool notify) = 0;
};

/// Sorts the player into one of three spending levels by the purchases of a tracking period.
class IShopCascadeProgress : public virtual Object {
public:
    virtual TimeSpan DefaultTrackPaycheckPeriod() const = 0;
    virtual int GetCascadeLevel() = 0;
    virtual ShopCascadeModel GetRawData() const = 0;
    virtual void UpdateCascadeSystem(double boughItemPrice) = 0;
    virtual TimeSpan GetTrackingPeriodPassedTime() const = 0;
};

class IComebackOfferProgress : public virtual Object {
public:
    virtual DateTime LastResetProgressDate() const = 0;
    virtual int OffersPurchasedToday() const = 0;
    virtual void SetLastResetProgressDate(DateTime dateTime) = 0;
    virtual void SetOffersPurchasedToday(int count) = 0;
};

class IEnergyOfferProgress : public virtual Object {
public:
    Event<bool> OnOffersChanged;

    virtual void SetFirstOpened(bool flag) = 0;
    virtual void MarkDealAsBought(const std::string& dealId) = 0;
    virtual void SetUpdatedDay(DateTime dateTime) = 0;
    virtual bool IsNotFirstOpened() const = 0;
    /// Yesterday, when the offer was never updated.
    virtual DateTime GetLastUpdatedDateTime() const = 0;
    virtual int GetDealBoughtCount(const std::string& dealId) const = 0;
    virtual void ClearData() = 0;
};

class ITicketSaleOfferProgress : public virtual Object {
public:
    Event<> OnTicketsChanged;

    virtual void MarkDealAsBought(const std::string& dealId) = 0;
    virtual int GetDealBoughtCount(const std::string& dealId) const = 0;
    virtual void ClearData() = 0;
};

/// The paid purchases that the save holds, and those that it owes: what a copy that replaced this device's save, or
/// that this device's save replaced, held and the save lacks. What is owed is kept on the device until it is granted.
class IPurchasesProgress : public virtual Object {
public:
    virtual bool Holds(const std::string& transactionId) const = 0;
    virtual std::vector<DeliveredPurchase> Delivered() const = 0;
    /// Granted now: the save holds it, and owes it no more.
    virtual void AddDelivered(const DeliveredPurchase& purchase) = 0;
    /// The save lists these no more, and keeps their coins, nor owes them: they stay with the account that the game
    /// leaves, whose copy lists them.
    virtual void LeaveBehind(const std::vector<std::string>& transactions) = 0;

    /// Owes those of `replaced` that `replacing` lacks, once each.
    virtual void OweLacking(const std::vector<DeliveredPurchase>& replaced,
                            const std::vector<DeliveredPurchase>& replacing) = 0;
    /// The oldest first.
    virtual std::vector<DeliveredPurchase> Owed() const = 0;
    virtual void Settle(const std::string& transactionId) = 0;
};

}
