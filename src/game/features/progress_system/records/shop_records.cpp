/*
 * Records what the player has bought and how far the shop's offers are used up. Changes are made
 * to the model in memory and then saved, with an event raised where a record has one. The shop,
 * no-ads and chain records pass loaded data through a mending step in Take before they keep it.
 * PurchasesProgress works with two lists, the delivered purchases in its model and the owed ones
 * in a preference of their own.
 */
#include "game/features/progress_system/records/shop_records.h"

#include "core/logging/log.h"
#include "game/features/progress_system/store/saved_value.h"
#include "runtime/format.h"
#include "runtime/game_clock.h"
#include "runtime/preferences.h"
#include "runtime/saturating.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Pelagrin::Game::Features::ProgressSystem {

void ShopProgress::SaveShop(Ref<ShopPersistentModel> model, bool notify) {
    _model = model;
    // Listeners are told before the save, but Model already returns the new data.
    OnShopUpdated.Invoke(model);
    SaveProgress(notify);
}

void ShopProgress::Take(const ProgressValue& data, bool notify) {
    const auto model = data.CopyAs<Ref<ShopPersistentModel>>();
    if (model) {
        for (auto& [offer, left] : model->CounterOffersLeftCount)
            Mend(left, Format("the stock of \"{0}\"", offer));
        // The money paid is kept as a count (`total_paycheck_key`), so no more than a count holds, and never less
        // than nothing.
        const double paid = model->TotalPaycheck;
        // Written as a negation so that NaN, which fails both comparisons, is caught as well.
        if (!(paid >= 0 && paid <= INT_MAX)) {
            // clamp would let NaN through, so it is turned into 0 first. An amount of -3 also
            // becomes 0, and 3000000000 becomes 2147483647.
            model->TotalPaycheck = std::clamp(std::isnan(paid) ? 0 : paid, 0.0, double{INT_MAX});
            NoteMended(Format("the money paid is {0}, and becomes {1}", paid, model->TotalPaycheck));
        }
    }
    SaveShop(model, notify);
}

void NoAdsPurchaseModel::SetDefault() {
    purchaseDate.reset();
    expireDate.reset();
    period = 0;
    isActive = false;
    isPurchased = false;
}

void NoAdsProgress::SaveNoAds(Ref<NoAdsPurchaseModel> noAdsPersistent, bool notify) {
    // Clearing first means that a null purchase ends as a cleared record. The line below relies on
    // a model being there afterwards.
    ClearData();
    if (noAdsPersistent)
        _model->NoAdsModel = std::move(noAdsPersistent);
    SaveProgress(notify);
}

void NoAdsProgress::Take(const ProgressValue& data, bool) {
    Ref<NoAdsPurchaseModel> model = data.CopyAs<Ref<ProgressSystem::NoAdsPersistentModel>>()->NoAdsModel;
    MendPeriod(model);
    SaveNoAds(std::move(model), false);
}

void NoAdsProgress::MendPeriod(const Ref<NoAdsPurchaseModel>& model) {
    if (!model || !model->expireDate)
        return;
    // Without a purchase date the length is measured from now.
    const DateTime start = model->purchaseDate ? model->purchaseDate->Data : GameClock::UtcNow();
    const DateTime end = model->expireDate->Data;
    // An end at or before the start is left alone. A period of exactly 3653 days passes, and one
    // of 4000 days is cut to 3653, counted from the start.
    if (end <= start || end - start <= LongestNoAdsPeriod)
        return;
    model->expireDate = Core::Data::SerializableDateTime(start + LongestNoAdsPeriod);
    NoteMended(Format("the period without advertisements from {0:u} ends on {1:u}, and now ends on {2:u}", start, end,
                      model->expireDate->Data));
}

void EnergyOfferProgress::SetFirstOpened(bool flag) {
    // The event fires before the model changes, so a listener has to use the flag it is given.
    OnOffersChanged.Invoke(flag);
    SetAndSave(_model->IsNotFirstOpened, flag);
}

void EnergyOfferProgress::MarkDealAsBought(const std::string& dealId) {
    int& bought = _model->DealsBuyCount[dealId];
    // Stops at the largest int instead of overflowing.
    bought = Saturating::Add(bought, 1);
    SaveProgress();
}

DateTime EnergyOfferProgress::GetLastUpdatedDateTime() const {
    // The minimum date stands for never updated and is answered as yesterday, so a caller that
    // compares days sees a new day.
    return _model->UpdatedDay == DateTime::MinValue() ? GameClock::Now().Date().AddDays(-1) : _model->UpdatedDay;
}

void EnergyOfferProgress::ClearData() {
    SetFirstOpened(false);
    ClearAndSave();
}

void TicketSaleOfferProgress::MarkDealAsBought(const std::string& dealId) {
    int& bought = _model->DealsBuyCount[dealId];
    bought = Saturating::Add(bought, 1);
    AnnounceAndSave();
}

void TicketSaleOfferProgress::ClearData() {
    SharedRecord::ClearData();
    AnnounceAndSave();
}

void TicketSaleOfferProgress::Take(const ProgressValue& data, bool notify) {
    // The base is told not to notify; the ticket event is raised here, and only on request.
    SharedRecord::Take(data, false);
    if (notify)
        AnnounceAndSave();
}

void TicketSaleOfferProgress::AnnounceAndSave() {
    OnTicketsChanged.Invoke();
    SaveProgress();
}

int ChainOfferProgress::GetLastClaimedId() const {
    return Preferences::GetInt(LAST_SAVED_CHAIN_ID_KEY);
}

void ChainOfferProgress::SetLastClaimedId(int id) {
    SavedValue::RestoreInt(LAST_SAVED_CHAIN_ID_KEY, id);
}

void ChainOfferProgress::ClearLastChainIdKey() {
    Preferences::DeleteKey(LAST_SAVED_CHAIN_ID_KEY);
}

void ChainOfferProgress::Take(const ProgressValue& data, bool) {
    _model = data.CopyAs<Ref<ProgressSystem::ChainOfferModel>>();
    if (_model)
        Mend(_model->LasSavedChain, "the chain offer's step");
    // The step has been mended by now, so the key gets the mended value. Without event data the
    // key stays as it was.
    if (_model && _model->EventData)
        SetLastClaimedId(_model->LasSavedChain);
    SaveProgress();
}

namespace {

bool HasTransaction(const std::vector<DeliveredPurchase>& purchases, const std::string& transactionId) {
    return std::ranges::find(purchases, transactionId, &DeliveredPurchase::TransactionId) != purchases.end();
}

void WriteOwed(const std::vector<DeliveredPurchase>& owed) {
    // An empty list drops the key, which Owed reads back as an empty list.
    if (owed.empty())
        Preferences::DeleteKey(PurchasesProgress::OwedKey);
    else
        SavedValue::Write(PurchasesProgress::OwedKey, owed);
}

}

bool PurchasesProgress::Holds(const std::string& transactionId) const {
    return !transactionId.empty() && HasTransaction(_model.Delivered, transactionId);
}

void PurchasesProgress::AddDelivered(const DeliveredPurchase& purchase) {
    if (purchase.TransactionId.empty())
        return;
    // Settled before the check, so a purchase that is already held still comes off the owed list.
    Settle(purchase.TransactionId);
    if (Holds(purchase.TransactionId))
        return;
    _model.Delivered.push_back(purchase);
    SaveProgress();
}

void PurchasesProgress::LeaveBehind(const std::vector<std::string>& transactions) {
    const auto left = [&](const DeliveredPurchase& purchase) {
        return std::ranges::find(transactions, purchase.TransactionId) != transactions.end();
    };
    if (std::erase_if(_model.Delivered, left) > 0)
        SaveProgress();
    // One that is owed still is listed by that copy too, with its coins, since uploads list what the save owes.
    std::vector<DeliveredPurchase> owed = Owed();
    if (std::erase_if(owed, left) > 0)
        WriteOwed(owed);
}

void PurchasesProgress::OweLacking(const std::vector<DeliveredPurchase>& replaced,
                                   const std::vector<DeliveredPurchase>& replacing) {
    std::vector<DeliveredPurchase> owed = Owed();
    const size_t before = owed.size();
    for (const DeliveredPurchase& purchase : replaced) {
        // The owed list grows inside the loop, so a purchase listed twice is added once. If a save
        // with A and B is replaced by one with B, A becomes owed. An empty id can't be matched and
        // is skipped.
        if (purchase.TransactionId.empty() || HasTransaction(replacing, purchase.TransactionId) ||
            HasTransaction(owed, purchase.TransactionId))
            continue;
        Log::Shop::Info("The copy that replaces the save lacks purchase {0} of {1}: it is granted again",
                        purchase.TransactionId, purchase.ProductId);
        owed.push_back(purchase);
    }
    if (owed.size() != before)
        WriteOwed(owed);
}

std::vector<DeliveredPurchase> PurchasesProgress::Owed() const {
    return SavedValue::Read<std::vector<DeliveredPurchase>>(OwedKey).value_or(std::vector<DeliveredPurchase>());
}

void PurchasesProgress::Settle(const std::string& transactionId) {
    std::vector<DeliveredPurchase> owed = Owed();
    // Nothing is written when the transaction was not owed.
    if (std::erase_if(owed, [&](const DeliveredPurchase& each) { return each.TransactionId == transactionId; }) > 0)
        WriteOwed(owed);
}

}
