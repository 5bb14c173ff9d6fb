#pragma once

#include <string>
#include <vector>

#include "runtime/event.h"
#include "runtime/fields.h"
#include "runtime/object.h"

namespace Pelagrin::Platform {

struct StoreProduct {
    std::string Id;
    std::string PriceText;
    std::string Title;
    bool AvailableToPurchase = true;
    bool HasReceipt = false;
};

/// A paid purchase. The store delivers it again, at every start too, until the game confirms its transaction.
struct StorePurchase {
    std::string ProductId;
    std::string TransactionId;
    std::string Receipt;
};

/// The phone's in-app purchase service. Every answer comes on a later frame, through the events.
class IInAppStore : public virtual Object {
public:
    Event<std::vector<StoreProduct>> OnInitialized;
    Event<std::string> OnInitializeFailed;
    Event<StorePurchase> OnPurchase;
    Event<StoreProduct, std::string> OnPurchaseFailed;
    /// The store wants the player to confirm the product of the current purchase: the game asks, then answers.
    Event<StoreProduct> OnConfirmationWanted;

    /// Every id is a consumable.
    virtual void Initialize(std::vector<std::string> productIds) = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    virtual void ConfirmPurchase(const std::string& transactionId) = 0;
    virtual void AnswerConfirmation(bool buy) = 0;
};

}
