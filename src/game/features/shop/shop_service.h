#pragma once

#include "core/data/shop_records.h"
#include "game/features/shop/deal_view_data.h"
#include "game/features/shop/purchase_result.h"
#include "runtime/event.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Shop {

struct LostPurchaseGrant {
    PurchaseResult Result;
    /// The shop or comeback deal that was granted; none for an offer's product, which its own feature grants.
    Ref<DealViewData> Deal;
    /// Whether the lucky coupon's extra coins went with it. A purchase granted again, which a copy that replaced
    /// another lacked, gives what it gave the first time and leaves the coupon as it is.
    bool UsedDiscount = false;
};

/// The products on sale, bought one at a time from the store. A paid purchase is kept in a stored list until it has
/// been granted, so that neither a late or repeated delivery nor a game killed in between loses it or pays it twice.
class IShopService : public virtual Object {
public:
    Event<Core::Data::OffersBaseData> OnTicketOfferBought;
    Event<Core::Data::OffersBaseData> OnEnergyOfferBought;
    Event<Core::Data::ChainOfferItem> OnChainOfferBought;
    /// After every successful purchase, and every grant of a lost one.
    Event<> OnPurchaseSucceeded;

    /// Whether the player's level has reached the shop; asked anew each time.
    virtual bool IsShopEnabled() const = 0;
    virtual bool IsDiscountApplied() const = 0;
    /// The oldest paid purchase that no call was waiting for and that is not granted yet, or that the save owes; empty
    /// when none.
    virtual std::string PurchaseProductId() const = 0;
    /// All of them, oldest first.
    virtual std::vector<std::string> PurchaseProductIds() const = 0;

    virtual Task<bool> Configure() = 0;
    /// The deals of the player's spending cohort. Callers may change them in place.
    virtual std::vector<Ref<DealViewData>> Products() const = 0;
    virtual std::vector<Core::Data::ChainOfferItem>& ChainOfferProducts() = 0;
    virtual std::vector<Core::Data::OffersBaseData>& TicketSaleData() = 0;
    virtual std::vector<Core::Data::OffersBaseData>& EnergyOfferData() = 0;
    virtual std::vector<Ref<DealViewData>> ComebackOfferData() const = 0;

    /// One purchase at a time: a call waits only for its own product, and grants a shop or comeback deal before it
    /// answers.
    virtual Task<PurchaseResult> PurchaseProduct(std::string productId) = 0;
    /// Grants a stored purchase without asking the store, and forgets it. An id that matches no product answers
    /// `Failed` at once and stays stored.
    virtual Task<LostPurchaseGrant> LostPurchaseProduct(std::string productId, bool needDiscount) = 0;
    /// The lucky coupon's extra coins on every deal, and back.
    virtual void ApplyDiscount() = 0;
    virtual void RemoveDiscount() = 0;
    /// After a purchase that went through: a claimed coupon has been used, its discount goes, and the next coupon's
    /// cooldown starts.
    virtual void SettleCoupon() = 0;
    /// Forgets the oldest stored purchase.
    virtual void ClearPurchaseId() = 0;
};

}
