#pragma once

#include "core/views/view.h"
#include "runtime/fields.h"

namespace Pelagrin::Game::Features::Shop {

ENUM(PurchaseResultViewType, None = 0, Succeeded = 1, Failed = 2, Cancelled = 3, Delayed = 4, NoConnection = 5);

class PurchaseResultPopupInput final : public Object {
public:
    explicit PurchaseResultPopupInput(PurchaseResultViewType result = PurchaseResultViewType::None,
                                      std::string bought = {})
        : Result(result), Bought(std::move(bought)) {}

    PurchaseResultViewType Result;
    /// What a purchase that went through brought, as the player knows it ("Pouch of Coins"); empty for general words.
    std::string Bought;
};

/// Tells how a purchase ended. With `None` it closes at once, showing nothing.
class IPurchaseResultPopupView : public IView<PurchaseResultPopupInput> {
public:
    Event<> OnComplete;
};

/// The simulated store's question: the product, its price, and buy or cancel.
class StoreDialogInput final : public Object {
public:
    StoreDialogInput(std::string title, std::string price, std::string picture = {})
        : Title(std::move(title)), Price(std::move(price)), Picture(std::move(picture)) {}

    const std::string Title;
    const std::string Price;
    /// The product's picture; empty, or one that is not there, leaves the dialog's own.
    const std::string Picture;
    bool Bought = false;
};

class IStoreDialogView : public IView<StoreDialogInput> {
public:
    Event<> OnBuy;
    Event<> OnCancel;
};

}
