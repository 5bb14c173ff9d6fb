/*
 * Declares the records of purchases and shop offers, each built around one model. Those on
 * SharedRecord hold the model by Ref and may meet a null one, hence the checks in IsPayer and
 * MendCounts; those on ValueRecord hold it by value. A record that needs more than the base's
 * loading overrides Take to store the data its own way, or MendCounts to correct its counters.
 */
#pragma once

#include "game/features/progress_system/records/progress_record.h"
#include "game/features/progress_system/shop_progress.h"
#include "puzzle/api/payer_check.h"

namespace Pelagrin::Game::Features::ProgressSystem {

class ShopProgress final : public SharedRecord<ShopPersistentModel>,
                           public IShopProgress,
                           public Mahjong::API::IPayerCheck {
public:
    ShopProgress() : SharedRecord(Core::Data::ProgressType::Shop) {}

    Ref<ShopPersistentModel> Model() const override { return _model; }
    // A missing model or a sum of zero means the player has not paid.
    bool IsPayer() const override { return _model && _model->TotalPaycheck > 0; }
    // Keeps the given Ref itself, so later changes made through it reach the record as well.
    void SaveShop(Ref<ShopPersistentModel> model, bool notify) override;

private:
    void Take(const ProgressValue& data, bool notify) override;
};

class NoAdsProgress final : public SharedRecord<NoAdsPersistentModel> {
public:
    NoAdsProgress() : SharedRecord(Core::Data::ProgressType::NoAds) {}

    // The type is qualified because the method's own name hides it within the class.
    Ref<ProgressSystem::NoAdsPersistentModel> NoAdsPersistentModel() const { return _model; }
    // Replaces the stored purchase as a whole; null leaves the record cleared.
    void SaveNoAds(Ref<NoAdsPurchaseModel> noAdsPersistent, bool notify);

    /// Far past what play sells (30 days at a time, or many of them), and far short of a year like 9999: only damage
    /// makes a period longer.
    static constexpr TimeSpan LongestNoAdsPeriod = TimeSpan::FromDays(3653);

private:
    // Saves without notifying, whatever the argument says.
    void Take(const ProgressValue& data, bool notify) override;
    void MendPeriod(const Ref<NoAdsPurchaseModel>& model);
};

class ComebackOfferProgress final : public SharedRecord<ComebackOfferModel>, public IComebackOfferProgress {
public:
    ComebackOfferProgress() : SharedRecord(Core::Data::ProgressType::ComebackOffer) {}

    DateTime LastResetProgressDate() const override { return _model->LastResetProgressDate; }
    int OffersPurchasedToday() const override { return _model->OffersPurchasedToday; }
    void SetLastResetProgressDate(DateTime dateTime) override { SetAndSave(_model->LastResetProgressDate, dateTime); }
    void SetOffersPurchasedToday(int count) override { SetAndSave(_model->OffersPurchasedToday, count); }
    void ClearData() override { ClearAndSave(); }

private:
    void MendCounts() override {
        if (_model)
            Mend(_model->OffersPurchasedToday, "the comeback offers bought today");
    }
};

class EnergyOfferProgress final : public SharedRecord<EnergyOfferPersistentModel>, public IEnergyOfferProgress {
public:
    EnergyOfferProgress() : SharedRecord(Core::Data::ProgressType::EnergyOffer) {}

    void SetFirstOpened(bool flag) override;
    void MarkDealAsBought(const std::string& dealId) override;
    void SetUpdatedDay(DateTime dateTime) override { SetAndSave(_model->UpdatedDay, dateTime); }
    // Returns the flag just as SetFirstOpened stored it, so passing true there means the offer has
    // been opened before.
    bool IsNotFirstOpened() const override { return _model->IsNotFirstOpened; }
    DateTime GetLastUpdatedDateTime() const override;
    int GetDealBoughtCount(const std::string& id) const override { return _model->DealsBuyCount.GetOrDefault(id); }
    void ClearData() override;

private:
    void MendCounts() override {
        if (!_model)
            return;
        // Iterates by reference, so that Mend works on the count in the model and not on a copy.
        for (auto& [deal, bought] : _model->DealsBuyCount)
            Mend(bought, "the purchases of \"" + deal + "\"");
    }
};

class TicketSaleOfferProgress final : public SharedRecord<TicketSaleOfferPersistentModel>,
                                      public ITicketSaleOfferProgress {
public:
    TicketSaleOfferProgress() : SharedRecord(Core::Data::ProgressType::TicketSaleOffer) {}

    // Hands out the live model: changes made through it are neither announced nor saved by
    // themselves.
    Ref<TicketSaleOfferPersistentModel> GetOfferData() const { return _model; }
    void MarkDealAsBought(const std::string& dealId) override;
    int GetDealBoughtCount(const std::string& id) const override { return _model->DealsBuyCount.GetOrDefault(id); }
    void ClearData() override;

private:
    void Take(const ProgressValue& data, bool notify) override;
    void MendCounts() override {
        if (!_model)
            return;
        for (auto& [deal, bought] : _model->DealsBuyCount)
            Mend(bought, "the purchases of \"" + deal + "\"");
    }
    // Shared by purchase, reset and notified loading, so that the event and the save stay
    // together.
    void AnnounceAndSave();
};

/// The chain offer saves by calling `SetData`.
class ChainOfferProgress final : public SharedRecord<ChainOfferModel> {
public:
    static constexpr auto LAST_SAVED_CHAIN_ID_KEY = "last_saved_chain_offer_id";

    // Null sets "no data yet" apart from an offer that is present but empty.
    ChainOfferProgress() : SharedRecord(Core::Data::ProgressType::ChainOffer) { _model = nullptr; }

    /// Null until data is set or cleared.
    Ref<ProgressSystem::ChainOfferModel> ChainOfferModel() const { return _model; }
    // Read from a preference key and not from the model, so it works while the model is null.
    int GetLastClaimedId() const;
    // Changes the key alone; the step in the model stays as it is.
    void SetLastClaimedId(int id);
    void ClearLastChainIdKey();

private:
    void Take(const ProgressValue& data, bool notify) override;
};

/// The daily shop reward saves by calling `SetData`.
class DailyShopRewardProgress final : public ValueRecord<DailyShopRewardModel> {
public:
    DailyShopRewardProgress() : ValueRecord(Core::Data::ProgressType::DailyShopRewards) {}

    const DailyShopRewardModel& Model() const { return _model; }

private:
    // The notify argument goes unused; storing and saving happen in one step.
    void Take(const ProgressValue& data, bool) override { SetAndSave(_model, data.CopyAs<DailyShopRewardModel>()); }
};

// The transaction id identifies a purchase in both the delivered and the owed list. AddDelivered
// and OweLacking skip a purchase whose id is empty, since nothing could match it later.
class PurchasesProgress final : public ValueRecord<PurchasesModel>, public IPurchasesProgress {
public:
    /// What is owed stays on the device, whatever copy the save becomes.
    static constexpr const char* OwedKey = "shop_owed_purchases";

    PurchasesProgress() : ValueRecord(Core::Data::ProgressType::Purchases) {}

    bool Holds(const std::string& transactionId) const override;
    // Returns a copy, so a caller can't alter the record through it.
    std::vector<DeliveredPurchase> Delivered() const override { return _model.Delivered; }
    // Adding the same transaction twice leaves one entry, and either call settles what was owed
    // for it.
    void AddDelivered(const DeliveredPurchase& purchase) override;
    void LeaveBehind(const std::vector<std::string>& transactions) override;
    // Puts on the owed list what the old copy had delivered and the new one lacks; the delivered
    // list is not touched.
    void OweLacking(const std::vector<DeliveredPurchase>& replaced,
                    const std::vector<DeliveredPurchase>& replacing) override;
    std::vector<DeliveredPurchase> Owed() const override;
    // Takes the purchase off the owed list without recording it as delivered.
    void Settle(const std::string& transactionId) override;
};

}
