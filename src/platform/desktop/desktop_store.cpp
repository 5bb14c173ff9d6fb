#include "platform/desktop/desktop_store.h"

#include <algorithm>
#include <fmt/format.h>
#include <random>

#include "runtime/diagnostics.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/serialization.h"
#include "runtime/side_files.h"

namespace Pelagrin::Platform {

namespace {

struct PendingPurchase {
    std::string ProductId;
    std::string TransactionId;

    FIELDS(ProductId, TransactionId);
};

/// What the store knows, apart from the game: the purchases not confirmed yet, and every one ever paid.
struct StoreBook {
    /// Names this store's transactions apart from every other store's, as a phone's store names them apart from every
    /// other phone's: two devices of one account must never share one. Made with the first purchase.
    std::string StoreId;
    int NextTransaction = 1;
    std::vector<PendingPurchase> Pending;
    std::vector<PendingPurchase> Paid;

    FIELDS(StoreId, NextTransaction, Pending, Paid);
};

std::string NewStoreId() {
    std::random_device entropy;
    return fmt::format("{:08x}{:08x}", entropy(), entropy());
}

// A phone's store keeps its own records, which neither a wipe of the game's save nor a game killed before the end of
// its frame touches: a file beside the save, replaced whole at each change. Without a save folder, a preference.
/// Far more than the purchases of years of play: anything longer is damage.
constexpr std::size_t MostBookBytes = 16 << 20;

std::optional<std::filesystem::path> BookPath() {
    if (Preferences::Folder().empty())
        return std::nullopt;
    return Preferences::Folder() / DesktopStore::BookFile;
}

/// The book of a folder that refused it, as a phone's store keeps its records whatever becomes of the game's folder.
struct UnwrittenBook {
    std::filesystem::path File;
    std::string Text;
};

std::optional<UnwrittenBook>& Unwritten() {
    static std::optional<UnwrittenBook> book;
    return book;
}

StoreBook ReadBook() {
    const auto file = BookPath();
    const std::optional<UnwrittenBook>& unwritten = Unwritten();
    const std::string text = file && unwritten && unwritten->File == *file ? unwritten->Text
                             : file ? SideFiles::Read(*file, MostBookBytes).Text.value_or("")
                                    : Preferences::GetString(DesktopStore::BookKey);
    if (text.empty())
        return {};
    try {
        return FromJsonText<StoreBook>(text);
    } catch (const std::exception&) {
        return {};
    }
}

void WriteBook(const StoreBook& book) {
    if (const auto file = BookPath()) {
        try {
            SideFiles::Write(*file, ToJsonText(book));
            Unwritten().reset();
        } catch (const std::exception& error) {
            Diagnostics::Warning(std::string("The store keeps its records in memory: ") + error.what());
            Unwritten() = UnwrittenBook{*file, ToJsonText(book)};
        }
    } else
        Preferences::SetString(DesktopStore::BookKey, ToJsonText(book));
}

StorePurchase PurchaseOf(const PendingPurchase& pending) {
    return {pending.ProductId, pending.TransactionId, "simulated"};
}

}

std::vector<StorePurchase> DesktopStore::Pending() {
    std::vector<StorePurchase> purchases;
    for (const PendingPurchase& pending : ReadBook().Pending)
        purchases.push_back(PurchaseOf(pending));
    return purchases;
}

std::vector<StorePurchase> DesktopStore::Paid() {
    std::vector<StorePurchase> purchases;
    for (const PendingPurchase& paid : ReadBook().Paid)
        purchases.push_back(PurchaseOf(paid));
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
    StoreBook book = ReadBook();
    std::erase_if(book.Pending, [&](const PendingPurchase& each) { return each.TransactionId == transactionId; });
    WriteBook(book);
}

// A purchase delivered again at each start keeps its transaction, and is paid once.
StorePurchase DesktopStore::AddPending(const std::string& productId, std::string transactionId) {
    StoreBook book = ReadBook();
    if (book.StoreId.empty())
        book.StoreId = NewStoreId();
    transactionId = "desktop-" + book.StoreId + "-" +
                    (transactionId.empty() ? std::to_string(book.NextTransaction++) : transactionId);
    const PendingPurchase added{productId, transactionId};
    const auto same = [&](const PendingPurchase& each) { return each.TransactionId == transactionId; };
    if (std::ranges::any_of(book.Pending, same))
        return PurchaseOf(added);
    book.Pending.push_back(added);
    if (std::ranges::none_of(book.Paid, same))
        book.Paid.push_back(added);
    WriteBook(book);
    return PurchaseOf(added);
}

const StoreProduct* DesktopStore::Find(const std::string& productId) const {
    for (const StoreProduct& product : _products) {
        if (product.Id == productId)
            return &product;
    }
    return nullptr;
}

}
