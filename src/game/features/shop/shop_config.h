#pragma once

#include "game/features/shop/deal_view_data.h"
#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Shop {

/// The player's side of the shop: the level gates, the lucky coupon's timing, when the starter pack may appear, the
/// forced showings of the shop and the stock of limited deals.
class IShopConfig : public virtual Object {
public:
    /// A running discount was used.
    Event<> OnDiscountUsed;
    ObservableValue<bool> HasStarterPackCounterLeft{true};
    /// The shop was shown by itself at start in this session.
    bool HasForceShownShopOnStart = false;

    /// Reads the settings; called once at start-up, after the shop service has built its products.
    virtual void Initialize() = 0;
    /// While it is not, the coins counter is no button.
    virtual bool IsShopEnabled() const = 0;
    virtual bool CanShowPackOffers() const = 0;
    /// Whether a lucky coupon's discount may be given now.
    virtual bool IsDiscountAvailable() = 0;
    /// Not on cooldown, and the level above the coupon's.
    virtual bool ShouldApplyDiscount() = 0;
    virtual void MarkDiscountUsed() = 0;
    virtual bool CouponHasBeenClaimed() const = 0;
    virtual void MarkCouponApplied() = 0;
    virtual void MarkCouponExpired() = 0;
    /// How long the claimed coupon's discount has run; claiming starts it at the first call.
    virtual TimeSpan GetDiscountElapsedTime() = 0;
    /// Every purchase in the shop and its offers starts the wait for the next coupon anew.
    virtual void RefreshCooldownForNextDiscount() = 0;

    virtual bool IsStarterPackAvailable() const = 0;
    /// Whether the starter pack may pop up by itself again; restarts its wait when it may.
    virtual bool CanRaiseStarterOffer() = 0;
    virtual bool IsCooldownPassed() = 0;
    virtual void TryMarkStarterPackAsOutOfStock(const DealViewData& deal) = 0;
    virtual void SetStarterPackTimeStarted() = 0;
    /// Below zero once the offer has run out.
    virtual TimeSpan GetStarterPackLeftTimer() const = 0;
    virtual TimeSpan GetStarterPackElapsedTime() const = 0;
    virtual void MarkStarterPackShown() = 0;
    virtual bool IsStarterPackStarted() const = 0;
    virtual void SetStarterPackStarted() = 0;
    virtual void SaveLastSessionResult(int sessionResult, int returnOnLoss, int levelAttempts) = 0;
    virtual int GetLastSessionResult() const = 0;

    virtual bool NeedToForceShowShopAfterLevel() const = 0;
    /// At most once an hour, and never after a showing after a level in the same session.
    virtual bool NeedToForceShowShopOnStart() = 0;
    virtual void SaveForceShownShopAfterLevel() = 0;

    /// What is left of a limited deal's stock.
    virtual int GetLeftCounter(const DealViewData&) = 0;
    /// One unit of a limited deal's stock has been bought.
    virtual void MarkCounterOfferAsBought(const std::string& dealId) = 0;
    /// Mirrors the stored state into the player's progress.
    virtual void SaveShop() = 0;
};

}
