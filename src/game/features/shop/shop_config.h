#pragma once

#include "game/features/shop/deal_view_data.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Shop {

class IShopConfig : public virtual Object {
public:
    ObservableValue<bool> HasStarterPackCounterLeft;

    /// Reads the stored state of the offers; called once at start-up.
    virtual void Initialize() = 0;
    /// While it is not, the coins counter is no button.
    virtual bool IsShopEnabled() const = 0;
    virtual bool CanShowPackOffers() const = 0;
    /// Whether a lucky coupon's discount may be given now, and the note that it has been.
    virtual bool IsDiscountAvailable() const = 0;
    virtual void MarkDiscountUsed() = 0;
    virtual bool CouponHasBeenClaimed() const = 0;
    virtual void MarkCouponExpired() = 0;
    /// Every purchase in the shop and its offers starts the wait for the next coupon anew.
    virtual void RefreshCooldownForNextDiscount() = 0;
    virtual bool IsStarterPackAvailable() const = 0;
    virtual TimeSpan GetStarterPackLeftTimer() const = 0;
    /// What is left of a limited deal's stock.
    virtual int GetLeftCounter(const DealViewData&) = 0;
    /// One unit of a limited deal's stock has been bought.
    virtual void MarkCounterOfferAsBough(const std::string& dealId) = 0;
};

}
