#include "platform/desktop/desktop_store.h"

#include <algorithm>

#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/serialization.h"

namespace Pelagrin::Platform {

namespace {

struct PendingPurchase {
    std::string ProductId;
    std::string TransactionId;

    FIELDS(ProductId, TransactionId);
};

std::vector<PendingPurchase> ReadPending() {
    const std::string text = Preferences::GetString(DesktopStore::PendingKey);
    if (text.empty())
        return {};
    try {
        return FromJsonText<std::vector<PendingPurchase>>(text);
    } catch (const std::exception&) {
        return {};
    }
}

void WritePending(const std::vector<PendingPurchase>& pending) {
    Preferences::SetString(DesktopStore::PendingKey, ToJsonText(pending));
}

}

std::vector<StorePurchase> DesktopStore::Pending() {
    std::vector<StorePurchase> purchases;
    for (const PendingPurchase& pending : ReadPending())
        purchases.push_back({pending.ProductId, pending.TransactionId, "simulated"});
    return purchases;
}

void DesktopStore::Initialize(std::vector<std::string> productIds) {
    Start(std::move(productIds));
}

Task<> DesktopStore::Start(std::vector<std::string> productIds) {
    co_await DelayFrames(std::max(1, _settings->Store.AnswerFrames));
    const StoreSettings& settings = _settings->Store;
    if (settings.FailStart) {
        OnInitializeFailed.Invoke("PurchasingUnavailable");
        co_return;
    }
    _products.clear();
    for (const std::string& id : productIds) {
        if (Find(id))
            continue;
        StoreProduct product{.Id = id, .PriceText = "$0.99", .Title = id};
        for (const StorePrice& price : settings.Prices) {
            if (price.Id == id)
                product.PriceText = price.Text;
        }
        product.AvailableToPurchase = std::ranges::find(settings.Unavailable, id) == settings.Unavailable.end();
        _products.push_back(product);
    }
    _started = true;
    OnInitialized.Invoke(_products);
    // The same transactions at every start, as a store that never heard the game confirm them.
    for (size_t index = 0; index < settings.DeliverAtStart.size(); ++index) {
        const std::string& id = settings.DeliverAtStart[index];
        AddPending(id, "start-" + std::to_string(index + 1) + "-" + id);
    }
    int frames = 1;
    for (const StorePurchase& purchase : Pending())
        Deliver(purchase, frames++);
}

void DesktopStore::InitiatePurchase(const std::string& productId) {
    const StoreProduct* product = Find(productId);
    StoreProduct asked = product ? *product : StoreProduct{.Id = productId, .Title = productId};
    if (!_started)
        Fail(asked, "PurchasingUnavailable");
    else if (_asking)
        Fail(asked, "ExistingPurchasePending");
    else if (!product || !product->AvailableToPurchase)
        Fail(asked, "ProductUnavailable");
    else {
        _asking = asked;
        Answer(asked);
    }
}

Task<> DesktopStore::Answer(StoreProduct product) {
    co_await DelayFrames(std::max(1, _settings->Store.AnswerFrames));
    switch (_settings->Store.Answer) {
    case StoreAnswer::Ask:
        if (OnConfirmationWanted.HasSubscribers()) {
            OnConfirmationWanted.Invoke(product);
            co_return;
        }
        AnswerConfirmation(true);
        break;
    case StoreAnswer::Buy:
        AnswerConfirmation(true);
        break;
    case StoreAnswer::Cancel:
        AnswerConfirmation(false);
        break;
    case StoreAnswer::Fail:
        _asking.reset();
        OnPurchaseFailed.Invoke(product, "PaymentDeclined");
        break;
    }
}

void DesktopStore::AnswerConfirmation(bool buy) {
    if (!_asking)
        return;
    const StoreProduct product = *_asking;
    _asking.reset();
    if (buy)
        Buy(product);
    else
        OnPurchaseFailed.Invoke(product, "UserCancelled");
}

void DesktopStore::Buy(const StoreProduct& product) {
    const StorePurchase purchase = AddPending(product.Id);
    const int frames = 1 + std::max(0, _settings->Store.LateFrames);
    Deliver(purchase, frames);
    if (_settings->Store.DeliverTwice)
        Deliver(purchase, frames + 1);
}

Task<> DesktopStore::Fail(StoreProduct product, std::string reason) {
    co_await DelayFrames(std::max(1, _settings->Store.AnswerFrames));
    OnPurchaseFailed.Invoke(product, reason);
}

Task<> DesktopStore::Deliver(StorePurchase purchase, int frames) {
    co_await DelayFrames(frames);
    OnPurchase.Invoke(purchase);
}

void DesktopStore::DeliverNow(const std::string& productId) {
    Deliver(AddPending(productId), 1);
}

void DesktopStore::ConfirmPurchase(const std::string& transactionId) {
    std::vector<PendingPurchase> pending = ReadPending();
    std::erase_if(pending, [&](const PendingPurchase& each) { return each.TransactionId == transactionId; });
    WritePending(pending);
}

StorePurchase DesktopStore::AddPending(const std::string& productId, std::string transactionId) {
    if (transactionId.empty()) {
        const int number = Preferences::GetInt(NextTransactionKey, 1);
        Preferences::SetInt(NextTransactionKey, number + 1);
        transactionId = "desktop-" + std::to_string(number);
    }
    PendingPurchase added{productId, transactionId};
    std::vector<PendingPurchase> pending = ReadPending();
    if (std::ranges::any_of(pending, [&](const PendingPurchase& each) { return each.TransactionId == transactionId; }))
        return {added.ProductId, added.TransactionId, "simulated"};
    pending.push_back(added);
    WritePending(pending);
    return {added.ProductId, added.TransactionId, "simulated"};
}

const StoreProduct* DesktopStore::Find(const std::string& productId) const {
    for (const StoreProduct& product : _products) {
        if (product.Id == productId)
            return &product;
    }
    return nullptr;
}

}
