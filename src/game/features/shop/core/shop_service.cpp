/*
 * Loads the deals from the configuration, sells them through the store and grants what was paid
 * for. A payment goes into the ledger as soon as the store delivers it, and its entry is removed
 * only after the goods are granted and noted as delivered, so an interrupted purchase can be found
 * and granted later. PurchaseProduct and the store's callbacks meet in the completion source, the
 * awaited product id and the answered transaction. Configure has to run before a sale. A coupon's
 * discount is written into the loaded deals and later taken out again.
 */
#include "game/features/shop/core/shop_service.h"

#include <algorithm>
#include <stdexcept>

#include "core/logging/log.h"
#include "game/components/rewards/rewards_extensions.h"
#include "game/features/shop/shop_config.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::Shop {

using namespace Core::Data;
using Core::ResourceSystem::ResourceType;

namespace {

// The limit itself is still allowed. Raised by the highest discount it gives 1,000,000,000, which
// fits an int.
constexpr int MostRewardAmount = 100'000'000;

// Configured steps and offers may have no product behind them, marked by an empty id or a dash.
// Configure keeps such ids from the store.
bool IsNoProduct(const std::string& id) {
    return id.empty() || id == "-";
}

// A key with no text gives an empty list. Text that cannot be parsed does too, after a log entry,
// so callers need not handle an exception from it.
std::vector<UngrantedPurchase> ReadList(const char* key) {
    const std::string text = Preferences::GetString(key);
    if (text.empty())
        return {};
    try {
        return FromJsonText<std::vector<UngrantedPurchase>>(text);
    } catch (const std::exception& error) {
        Log::Shop::Error("The stored purchases are damaged: {0}", error.what());
        return {};
    }
}

void WriteList(const char* key, const std::vector<UngrantedPurchase>& list) {
    Preferences::SetString(key, ToJsonText(list));
}

/// Bad rewards are logged and left out, so that a deal still sells what it holds rightly.
void CheckDeal(DealViewData& deal) {
    // A deal may hold coins once, because CoinsOf reads the first such reward and RemoveDiscount
    // restores one amount for each deal. The flag is captured by reference, so it holds even if
    // the algorithm copies the predicate.
    bool hasCoins = false;
    std::erase_if(deal.Rewards, [&](const RewardViewData& reward) {
        if (reward.Amount <= 0 || reward.Amount > MostRewardAmount) {
            Log::Shop::Error("Deal {0} has a reward of {1} {2}; it is left out", deal.DealId, reward.Amount, reward.Id);
            return true;
        }
        // Reached only by rewards with a valid amount. Coins of 0 followed by coins of 500
        // therefore keep the 500, while 500 followed by 200 keeps the first.
        if (reward.Id == ResourceType::Coins) {
            if (hasCoins) {
                Log::Shop::Error("Deal {0} has a second reward of coins; it is left out", deal.DealId);
                return true;
            }
            hasCoins = true;
        }
        return false;
    });
    if (deal.ImageId.empty())
        Log::Shop::Warn("Deal {0} has no picture", deal.DealId);
}

}

// Read from Preferences at each call, so the result is a copy that later changes to the ledger do
// not touch.
std::vector<UngrantedPurchase> PurchaseLedger::Ungranted() {
    return ReadList(UngrantedKey);
}

// Writes the purchase to two lists. The ungranted one loses it again once it is granted, while the
// taken one still knows the transaction afterwards, so that a second delivery is recognised.
void PurchaseLedger::Add(const UngrantedPurchase& purchase) {
    std::vector<UngrantedPurchase> ungranted = Ungranted();
    ungranted.push_back(purchase);
    WriteList(UngrantedKey, ungranted);
    std::vector<UngrantedPurchase> taken = ReadList(TakenKey);
    taken.push_back(purchase);
    // Drops the oldest entries from the front. If TakenKept were 50, a list of 51 would lose its
    // first entry.
    if (taken.size() > TakenKept)
        taken.erase(taken.begin(), taken.end() - TakenKept);
    WriteList(TakenKey, taken);
}

bool PurchaseLedger::Remove(const std::string& productId, const std::string& transactionId) {
    std::vector<UngrantedPurchase> ungranted = Ungranted();
    auto found = std::ranges::find_if(ungranted, [&](const UngrantedPurchase& each) {
        // A transaction id decides alone when there is one. Without it the first entry of the
        // product is taken, which is the oldest, since Add appends.
        return transactionId.empty() ? each.ProductId == productId : each.TransactionId == transactionId;
    });
    if (found == ungranted.end())
        return false;
    ungranted.erase(found);
    WriteList(UngrantedKey, ungranted);
    return true;
}

bool PurchaseLedger::IsTaken(const std::string& transactionId) {
    // Without this, one stored purchase with no id would make later ones with no id look like
    // repeats, and they would not be kept.
    if (transactionId.empty())
        return false;
    return std::ranges::any_of(ReadList(TakenKey),
                               [&](const UngrantedPurchase& each) { return each.TransactionId == transactionId; });
}

ShopService::ShopService() {
    // Reads the level provider and the ftue configuration, so both must be in place before this
    // constructor runs.
    _isShopEnabled = {IsShopEnabled(), true};
}

Task<> ShopService::InitializeAsync() {
    co_await Configure();
}

bool ShopService::IsShopEnabled() const {
    // The level is raised by one before the comparison: with a limit of 10, the shop opens once
    // GetMahjongLevel returns 9.
    return _levelNumberProvider->GetMahjongLevel() + 1 >= _ftueConfigService->ShopAvailableAfterLevel();
}

std::string ShopService::PurchaseProductId() const {
    const std::vector<std::string> ids = PurchaseProductIds();
    return ids.empty() ? std::string() : ids.front();
}

// Purchases still to be granted, first those in the ledger and then those owed. ClearPurchaseId
// goes through them in the same order, so it drops the one PurchaseProductId names. A product
// bought twice is listed twice.
std::vector<std::string> ShopService::PurchaseProductIds() const {
    std::vector<std::string> ids;
    for (const UngrantedPurchase& purchase : PurchaseLedger::Ungranted())
        ids.push_back(purchase.ProductId);
    for (const ProgressSystem::DeliveredPurchase& purchase : _purchases->Owed())
        ids.push_back(purchase.ProductId);
    return ids;
}

// Builds the deal lists anew for the player's cascade level and starts the store with their
// product ids. It may run more than once.
Task<bool> ShopService::Configure() {
    // CheckAvailability refuses purchases while this is false, so an exception further down leaves
    // the shop closed instead of half filled.
    _isInitialized = false;
    const int level = _shopCascadeProgress->GetCascadeLevel();
    _products = Components::RewardsExtensions::ToDealViewData(_shopConfigService->GetInAppConfiguration(level));
    for (const Ref<DealViewData>& deal : _products)
        CheckDeal(*deal);
    // Taken after CheckDeal has dropped bad rewards and while the coins are still as configured.
    // RemoveDiscount goes back to these amounts.
    _defaultProductRewards = Components::RewardsExtensions::GetCoinsToDictionary(_products);
    _chainOfferProducts =
        Components::RewardsExtensions::ToChainOfferItem(_shopConfigService->ChainOfferConfig().Rewards);
    // Copies: prices and stock are written into them, and must not reach the configuration.
    _ticketSaleData = _shopConfigService->TicketsSaleConfig().TicketSaleData;
    _energyOfferData = _shopConfigService->EnergyOfferConfig().EnergyOfferData;
    _comebackOfferData = Components::RewardsExtensions::ToDealViewData(_shopConfigService->ComebackOfferConfig());
    for (const Ref<DealViewData>& deal : _comebackOfferData)
        CheckDeal(*deal);

    std::vector<std::string> ids;
    // The same product may stand in several lists, and the store gets its id once.
    auto add = [&](const std::string& id) {
        if (std::ranges::find(ids, id) == ids.end())
            ids.push_back(id);
    };
    for (const Ref<DealViewData>& deal : _products)
        add(deal->DealId);
    for (const OffersBaseData& deal : _ticketSaleData) {
        if (!IsNoProduct(deal.DealId))
            add(deal.DealId);
    }
    for (const ChainOfferItem& step : _chainOfferProducts) {
        if (!IsNoProduct(step.dealId))
            add(step.dealId);
    }
    for (const OffersBaseData& deal : _energyOfferData) {
        if (!IsNoProduct(deal.DealId))
            add(deal.DealId);
    }
    for (const Ref<DealViewData>& deal : _comebackOfferData) {
        if (!IsNoProduct(deal->DealId))
            add(deal->DealId);
    }

    // Taken off first, so that a second run does not leave two subscriptions that handle each
    // event twice.
    _store->OnInitialized.Unsubscribe(this);
    _store->OnInitializeFailed.Unsubscribe(this);
    _store->OnPurchase.Unsubscribe(this);
    _store->OnPurchaseFailed.Unsubscribe(this);
    _store->OnInitialized.Subscribe(this, &ShopService::OnStoreInitialized);
    _store->OnInitializeFailed.Subscribe(this, &ShopService::OnStoreInitializeFailed);
    _store->OnPurchase.Subscribe(this, &ShopService::OnProcessPurchase);
    _store->OnPurchaseFailed.Subscribe(this, &ShopService::OnPurchaseFailed);
    // Comes after the subscriptions, so an answer given during the call is not missed.
    _store->Initialize(ids);
    _isInitialized = true;
    co_return true;
}

void ShopService::OnStoreInitialized(const std::vector<Platform::StoreProduct>& products) {
    // Set before SetPrices, which reads the list without testing that it is there. Having a list
    // also tells CheckAvailability that the store has answered.
    _storeProducts = products;
    SetPrices();
    // A receipt proves an earlier purchase even where the local flag is gone. The lack of one does
    // not clear the flag.
    if (std::ranges::any_of(products, &Platform::StoreProduct::HasReceipt))
        ShopPlayerStorage::SetHasPurchasedOnce(true);
}

void ShopService::SetPrices() {
    // Returns a pointer into the store's list, or null for a product the store does not know. Such
    // a deal keeps the price it had.
    auto priceOf = [&](const std::string& id) -> const std::string* {
        for (const Platform::StoreProduct& product : *_storeProducts) {
            if (product.Id == id)
                return &product.PriceText;
        }
        return nullptr;
    };
    for (const Ref<DealViewData>& deal : _products) {
        if (const std::string* price = priceOf(deal->DealId))
            deal->Price = PriceViewData{*price};
    }
    for (ChainOfferItem& step : _chainOfferProducts) {
        if (const std::string* price = priceOf(step.dealId))
            step.priceString = *price;
    }
    for (OffersBaseData& deal : _ticketSaleData) {
        if (const std::string* price = priceOf(deal.DealId))
            deal.PriceString = *price;
    }
    for (OffersBaseData& deal : _energyOfferData) {
        if (const std::string* price = priceOf(deal.DealId))
            deal.PriceString = *price;
    }
}

void ShopService::OnStoreInitializeFailed(const std::string& reason) {
    Log::Shop::Error("IAP module init failure, error: {0}", reason);
    // Thrown back to the store, which logs it as a failure of its own start.
    throw std::logic_error("IAP Init failure, reason: " + reason);
}

// Gives the reason why a purchase cannot go ahead, or nothing if it can. With onSale false, only
// the set-up and the connection are tested, so goods already paid for can be granted even when the
// store no longer offers them.
std::optional<PurchaseResult> ShopService::CheckAvailability(const std::string& productId, bool onSale) const {
    if (!_isInitialized)
        return PurchaseResult::Of(PurchaseStatus::Failed, "Purchasing is not initialized");
    if (_reachability->Reachability() == Platform::NetworkReachability::NotReachable)
        return PurchaseResult::Of(PurchaseStatus::NoConnection);
    // Configure may be done while the store has not answered yet, so this is tested apart from
    // _isInitialized.
    if (!_storeProducts)
        return PurchaseResult::Of(PurchaseStatus::Failed, "Purchasing is not initialized");
    if (!onSale)
        return std::nullopt;
    auto product = std::ranges::find(*_storeProducts, productId, &Platform::StoreProduct::Id);
    if (product == _storeProducts->end())
        return PurchaseResult::Of(PurchaseStatus::Failed, "Can't find product " + productId);
    if (!product->AvailableToPurchase)
        return PurchaseResult::Of(PurchaseStatus::Cancelled, "Product " + productId + " is not available");
    return std::nullopt;
}

Task<PurchaseResult> ShopService::PurchaseProduct(std::string productId) {
    // One purchase is waited for at a time, and a new one ends the wait of the one before. If the
    // store still delivers that earlier product, and it is not the one now awaited, it stays in
    // the ledger until granted.
    _purchaseTcs.TrySet(PurchaseResult::Of(PurchaseStatus::Failed, "Another purchase started"));
    _purchaseTcs = {};
    _waitingProductId.clear();
    if (std::optional<PurchaseResult> failure = CheckAvailability(productId))
        co_return *failure;

    // The local copy keeps this wait on its own source when a later purchase replaces the member.
    // Source and id are set before the store is called, so that an immediate answer finds them.
    CompletionSource<PurchaseResult> waiting = _purchaseTcs;
    _waitingProductId = productId;
    _store->InitiatePurchase(productId);
    const PurchaseResult result = co_await waiting;
    if (result.Status != PurchaseStatus::Successful)
        co_return result;

    // Copied before the handlers run, since a later answer from the store overwrites the field.
    const std::string transaction = _answeredTransaction;
    OnPurchaseSucceeded.Invoke();
    // The grant runs first, as an argument of this call, and the ledger entry goes last. If one of
    // these steps throws, the purchase is still in the ledger and LostPurchaseProduct can grant
    // it.
    KeepDelivered(productId, transaction, Grant(productId));
    PurchaseLedger::Remove(productId, transaction);
    co_return result;
}

namespace {

// 0 means that the deal has no coins. Grant reads a stored 0 as having no amount of its own to
// restore.
int CoinsOf(const DealViewData& deal) {
    for (const RewardViewData& reward : deal.Rewards)
        if (reward.Id == ResourceType::Coins)
            return reward.Amount;
    return 0;
}

/// The deal as it was granted once: its coins those it gave then.
Ref<DealViewData> WithCoins(const DealViewData& deal, int coins) {
    // A copy, because the original is the deal on show in the shop, whose amount must not change.
    // Price, DiscountMultiplier and OldCoinsAmount are not carried over. A new field that a grant
    // needs has to be added here.
    auto copy = Make<DealViewData>();
    copy->DealId = deal.DealId;
    copy->Title = deal.Title;
    copy->ImageId = deal.ImageId;
    copy->Type = deal.Type;
    copy->Tag = deal.Tag;
    copy->IsExclusive = deal.IsExclusive;
    copy->IsStarterPack = deal.IsStarterPack;
    copy->IsNoAds = deal.IsNoAds;
    copy->DefaultPrice = deal.DefaultPrice;
    copy->Rewards = deal.Rewards;
    for (RewardViewData& reward : copy->Rewards)
        if (reward.Id == ResourceType::Coins)
            reward.Amount = coins;
    return copy;
}

}

void ShopService::KeepDelivered(const std::string& productId, const std::string& transactionId,
                                const Ref<DealViewData>& deal) {
    // The coins are stored as granted, with a discount if one applied, so that a repeated grant
    // can give the same amount. A purchase without a deal, such as a chain step, is stored with 0.
    _purchases->AddDelivered(
        {.ProductId = productId, .TransactionId = transactionId, .Coins = deal ? CoinsOf(*deal) : 0});
}

// Looks the product up in all the lists. Chain steps, tickets and energy offers are announced
// through their events, while a comeback or shop deal is handed to the transaction. An id found in
// several lists sets off each of these. Null means that no deal was involved, which is the normal
// result for a product sold only as a chain step, ticket or energy offer.
Ref<DealViewData> ShopService::Grant(const std::string& productId, int coins) {
    auto step = std::ranges::find(_chainOfferProducts, productId, &ChainOfferItem::dealId);
    auto ticket = std::ranges::find(_ticketSaleData, productId, &OffersBaseData::DealId);
    auto energy = std::ranges::find(_energyOfferData, productId, &OffersBaseData::DealId);
    auto comeback = std::ranges::find(_comebackOfferData, productId, &DealViewData::DealId);
    if (step != _chainOfferProducts.end())
        OnChainOfferBought.Invoke(*step);
    if (ticket != _ticketSaleData.end())
        OnTicketOfferBought.Invoke(*ticket);
    if (energy != _energyOfferData.end())
        OnEnergyOfferBought.Invoke(*energy);
    Ref<DealViewData> deal = comeback != _comebackOfferData.end() ? *comeback : ShopDeal(productId);
    if (!deal)
        return nullptr;
    // A purchase first granted with 1500 coins gets 1500 again, even if the deal now holds 1000. A
    // deal without coins stays as it is.
    if (coins > 0 && CoinsOf(*deal) > 0)
        deal = WithCoins(*deal, coins);
    _shopTransaction->AddResources(*deal);
    return deal;
}

// A purchase paid for in another spending cohort (the player has moved on since, or the store delivered it late) is
// granted as that cohort sells it.
Ref<DealViewData> ShopService::ShopDeal(const std::string& productId) const {
    // The loaded list comes first, so a discount applied to it counts. Deals from the cohorts
    // below come straight from the configuration, without a discount or a store price.
    if (auto deal = std::ranges::find(_products, productId, &DealViewData::DealId); deal != _products.end())
        return *deal;
    for (const int cohort : {1, 2, 3}) {
        for (const Ref<DealViewData>& deal :
             Components::RewardsExtensions::ToDealViewData(_shopConfigService->GetInAppConfiguration(cohort)))
            if (deal->DealId == productId) {
                // These deals did not pass through Configure, so bad rewards are dropped here
                // before a grant.
                CheckDeal(*deal);
                return deal;
            }
    }
    return nullptr;
}

// Must cover the same lists as Grant. A kind of offer added only there would be refused by
// LostPurchaseProduct, and its purchases would stay stored.
bool ShopService::IsKnownProduct(const std::string& productId) const {
    return ShopDeal(productId) != nullptr ||
           std::ranges::find(_comebackOfferData, productId, &DealViewData::DealId) != _comebackOfferData.end() ||
           std::ranges::find(_chainOfferProducts, productId, &ChainOfferItem::dealId) != _chainOfferProducts.end() ||
           std::ranges::find(_ticketSaleData, productId, &OffersBaseData::DealId) != _ticketSaleData.end() ||
           std::ranges::find(_energyOfferData, productId, &OffersBaseData::DealId) != _energyOfferData.end();
}

// Handles each delivery from the store, whether or not someone waits for it. The ledger entry
// comes before tracking, statistics and confirmation, so trouble in those cannot lose the
// purchase.
void ShopService::OnProcessPurchase(const Platform::StorePurchase& purchase) {
    if (PurchaseLedger::IsTaken(purchase.TransactionId)) {
        Log::Shop::Warn("The store delivered purchase {0} of {1} again; it was taken already", purchase.TransactionId,
                        purchase.ProductId);
        // Confirmed again, since a second delivery suggests that the store has not noted the first
        // confirmation. Nothing is stored or granted for it.
        ConfirmOnceSaved(purchase.TransactionId);
        return;
    }
    if (!IsKnownProduct(purchase.ProductId))
        Log::Shop::Error("The store delivered {0}, which the game never asked for; it is kept", purchase.ProductId);
    PurchaseLedger::Add({purchase.ProductId, purchase.TransactionId});
    // A failure in tracking must not stop the confirmation or the answer to the waiting purchase.
    try {
        _analytics->TrackPurchase(Json::Object(
            {{"product", purchase.ProductId}, {"transaction", purchase.TransactionId}, {"receipt", purchase.Receipt}}));
    } catch (const std::exception& error) {
        Log::Shop::Error("The purchase could not be tracked: {0}", error.what());
    }
    UpdateLocalStatistic(purchase.ProductId);
    ConfirmOnceSaved(purchase.TransactionId);

    if (purchase.ProductId == _waitingProductId && !_purchaseTcs.IsDone()) {
        _waitingProductId.clear();
        // Set before the source is completed, because that may resume PurchaseProduct at once, and
        // it reads this field.
        _answeredTransaction = purchase.TransactionId;
        _purchaseTcs.TrySet(PurchaseResult::Of(PurchaseStatus::Successful));
    } else {
        Log::Shop::Info("Purchase of {0} is kept until it is granted", purchase.ProductId);
    }
}

// The store forgets a purchase it is told of at once, and the game's save holds this frame's changes only at its end:
// told sooner, a game killed in between would lose a paid purchase. Not told at all, the store delivers it again at
// the next start, where the ledger knows it as taken.
Task<> ShopService::ConfirmOnceSaved(std::string transactionId) {
    co_await NextFrame();
    _store->ConfirmPurchase(transactionId);
}

void ShopService::OnPurchaseFailed(const Platform::StoreProduct& product, const std::string& description) {
    const std::string message = Format("Purchase {0} failed due to: {1}", product.Title, description);
    // The player's own no is no fault.
    if (description == "UserCancelled")
        Log::Shop::Info("Purchase cancelled. Details: {0}", message);
    else
        Log::Shop::Error("Purchase failed. Details: {0}", message);
    // Only the awaited product ends the wait. A failure of another product is logged and nothing
    // more.
    if (product.Id == _waitingProductId && !_purchaseTcs.IsDone()) {
        _waitingProductId.clear();
        _purchaseTcs.TrySet(PurchaseResult::Of(PurchaseStatus::Failed, message));
    }
}

void ShopService::UpdateLocalStatistic(const std::string& productId) {
    ShopPlayerStorage::SetHasPurchasedOnce(true);
    // Only shop deals of the loaded list count towards the totals; for other products just the
    // purchase flag is set. The sum uses the deal's DefaultPrice, as the store's price is a text.
    auto deal = std::ranges::find(_products, productId, &DealViewData::DealId);
    if (deal == _products.end())
        return;
    ShopPlayerStorage::AddToTotalPaycheck((*deal)->DefaultPrice);
    _shopCascadeProgress->UpdateCascadeSystem((*deal)->DefaultPrice);
    Log::Shop::Debug("Local purchase storage updated, total period paycheck: {0}",
                     _shopCascadeProgress->GetRawData().PeriodPayCheck);
}

// Grants a purchase that was paid for but not handed out. The ledger is searched first, then the
// owed purchases. When a check fails, the entry stays where it is, so that the call can be
// repeated later.
Task<LostPurchaseGrant> ShopService::LostPurchaseProduct(std::string productId, bool needDiscount) {
    const std::vector<UngrantedPurchase> ungranted = PurchaseLedger::Ungranted();
    const auto stored = std::ranges::find(ungranted, productId, &UngrantedPurchase::ProductId);
    if (stored == ungranted.end()) {
        const std::vector<ProgressSystem::DeliveredPurchase> owed = _purchases->Owed();
        const auto found = std::ranges::find(owed, productId, &ProgressSystem::DeliveredPurchase::ProductId);
        if (found != owed.end())
            co_return co_await GrantOwed(*found);
        co_return LostPurchaseGrant{
            PurchaseResult::Of(PurchaseStatus::Failed, "No purchase of " + productId + " waits"), nullptr};
    }
    // Has to come before Grant, which gives the coins as they stand in the deal at that moment.
    if (needDiscount)
        ApplyDiscount();
    // Paid already, it needs no price from the store.
    if (std::optional<PurchaseResult> failure = CheckAvailability(productId, false))
        co_return LostPurchaseGrant{*failure, nullptr};
    if (!IsKnownProduct(productId)) {
        Log::Shop::Error("Purchase of {0} matches no product; it stays stored", productId);
        co_return LostPurchaseGrant{PurchaseResult::Of(PurchaseStatus::Failed, "Can't find product " + productId),
                                    nullptr};
    }
    const std::string transaction = stored->TransactionId;
    OnPurchaseSucceeded.Invoke();
    Ref<DealViewData> deal = Grant(productId);
    // The same order as in PurchaseProduct: granted, noted as delivered, and only then removed
    // from the ledger.
    KeepDelivered(productId, transaction, deal);
    PurchaseLedger::Remove(productId, transaction);
    co_return LostPurchaseGrant{PurchaseResult::Of(PurchaseStatus::Successful), deal, needDiscount};
}

Task<LostPurchaseGrant> ShopService::GrantOwed(ProgressSystem::DeliveredPurchase owed) {
    // The save has come to hold it since, with a copy that held it.
    if (_purchases->Holds(owed.TransactionId)) {
        // The debt is struck off without a grant, otherwise the player would get the goods twice.
        _purchases->Settle(owed.TransactionId);
        co_return LostPurchaseGrant{PurchaseResult::Of(PurchaseStatus::Failed, "Granted already"), nullptr};
    }
    if (std::optional<PurchaseResult> failure = CheckAvailability(owed.ProductId, false))
        co_return LostPurchaseGrant{*failure, nullptr};
    if (!IsKnownProduct(owed.ProductId)) {
        Log::Shop::Error("Purchase of {0} matches no product; it stays owed", owed.ProductId);
        co_return LostPurchaseGrant{PurchaseResult::Of(PurchaseStatus::Failed, "Can't find product " + owed.ProductId),
                                    nullptr};
    }
    OnPurchaseSucceeded.Invoke();
    // Passes the coins of the first grant, so that neither a new configuration nor a discount
    // changes the amount.
    Ref<DealViewData> deal = Grant(owed.ProductId, owed.Coins);
    _purchases->AddDelivered(owed);
    co_return LostPurchaseGrant{PurchaseResult::Of(PurchaseStatus::Successful), deal};
}

namespace {
/// Ten times the coins: anything more is taken for a slip in the configuration.
constexpr int MaxDiscountMultiplier = 900;
}

// Raises the coins of the shop deals in place. The flag keeps a second call from adding the bonus
// on top of itself: 1000 coins with a multiplier of 50 become 1500, and a second pass would make
// them 2250.
void ShopService::ApplyDiscount() {
    if (_isDiscountApplied)
        return;
    for (const Ref<DealViewData>& deal : _products) {
        // A deal without a multiplier keeps its coins, and shows no old amount beside them.
        if (deal->DiscountMultiplier <= 0)
            continue;
        if (deal->DiscountMultiplier > MaxDiscountMultiplier) {
            Log::Shop::Warn("Deal {0} adds {1}% coins with a coupon; it adds {2}%", deal->DealId,
                            deal->DiscountMultiplier, MaxDiscountMultiplier);
            // Written back, so that a reader of the deal sees the percentage that was really used.
            deal->DiscountMultiplier = MaxDiscountMultiplier;
        }
        for (RewardViewData& reward : deal->Rewards) {
            if (reward.Id != ResourceType::Coins)
                continue;
            // Stored before the amount changes. With 250 coins and a multiplier of 30, this keeps
            // 250 and the new amount is 250 * 130 / 100 = 325. The product is formed in 64 bits
            // because 100,000,000 * 1000 does not fit an int.
            deal->OldCoinsAmount = reward.Amount;
            // Whole numbers throughout, so nothing is lost to rounding.
            const int64_t amount = static_cast<int64_t>(reward.Amount) * (deal->DiscountMultiplier + 100) / 100;
            reward.Amount = static_cast<int>(std::min<int64_t>(amount, std::numeric_limits<int>::max()));
        }
    }
    _isDiscountApplied = true;
}

// Uses up a claimed coupon and puts the coins back. PurchaseFlow calls it after a completed
// purchase, when the raised amounts are no longer needed for the grant. The cooldown is refreshed
// even if no coupon was claimed.
void ShopService::SettleCoupon() {
    if (_shopConfig->CouponHasBeenClaimed()) {
        _shopConfig->MarkDiscountUsed();
        _shopConfig->MarkCouponExpired();
        RemoveDiscount();
    }
    _shopConfig->RefreshCooldownForNextDiscount();
}

// Sets the coins back to the amounts noted in Configure instead of calculating backwards, so
// rounding and the cap on the multiplier play no part. Deals without a noted amount are skipped.
void ShopService::RemoveDiscount() {
    if (!_isDiscountApplied)
        return;
    for (const Ref<DealViewData>& deal : _products) {
        if (!_defaultProductRewards.contains(deal->DealId))
            continue;
        for (RewardViewData& reward : deal->Rewards) {
            if (reward.Id == ResourceType::Coins) {
                reward.Amount = _defaultProductRewards.at(deal->DealId);
                deal->OldCoinsAmount = 0;
            }
        }
    }
    _isDiscountApplied = false;
}

// Drops one waiting purchase without granting it, the one PurchaseProductId returns. Owed
// purchases have their turn only when the ledger is empty. An entry without a transaction id is
// matched by its product, which still finds the front one.
void ShopService::ClearPurchaseId() {
    const std::vector<UngrantedPurchase> ungranted = PurchaseLedger::Ungranted();
    if (!ungranted.empty()) {
        PurchaseLedger::Remove(ungranted.front().ProductId, ungranted.front().TransactionId);
        return;
    }
    if (const std::vector<ProgressSystem::DeliveredPurchase> owed = _purchases->Owed(); !owed.empty())
        _purchases->Settle(owed.front().TransactionId);
}

}
