#include "game/features/shop/core/no_ads_service.h"

#include "core/logging/log.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::Shop {

using ProgressSystem::NoAdsPurchaseModel;

Ref<NoAdsPurchaseModel> NoAdsService::Model() const {
    return _noAdsProgress->NoAdsPersistentModel()->NoAdsModel;
}

void NoAdsService::CheckTimer(const Ref<NoAdsPurchaseModel>& model) {
    if (model->IsEmpty() || !model->expireDate || model->expireDate->Data >= Clock::UtcNow())
        return;
    model->SetDefault();
    _noAdsProgress->SaveNoAds(model, true);
    Log::Shop::Info("The period without advertisements has ended");
    DataChangedObservable.Invoke(model->isActive);
}

bool NoAdsService::IsActive() {
    Ref<NoAdsPurchaseModel> model = Model();
    CheckTimer(model);
    return model->isActive;
}

TimeSpan NoAdsService::PeriodBeforeExpire() {
    Ref<NoAdsPurchaseModel> model = Model();
    CheckTimer(model);
    if (!model->isPurchased || !model->expireDate)
        return {};
    const TimeSpan left = model->expireDate->Data - Clock::UtcNow();
    return left < TimeSpan() ? -left : left;
}

void NoAdsService::Activate(int rewardAmount) {
    const TimeSpan left = PeriodBeforeExpire();
    const DateTime now = Clock::UtcNow();
    DateTime end = now.AddDays(rewardAmount);
    if (left != TimeSpan())
        end = end + PeriodBeforeExpire();
    auto record = Make<NoAdsPurchaseModel>();
    record->purchaseDate = Core::Data::SerializableDateTime{now};
    record->expireDate = Core::Data::SerializableDateTime{end};
    record->period = rewardAmount;
    record->isActive = true;
    record->isPurchased = true;
    _noAdsProgress->SaveNoAds(record, true);
    DataChangedObservable.Invoke(true);
}

void NoAdsService::ForceUpdateOnTimerExpired(bool isExpired) {
    CheckTimer(Model());
    DataChangedObservable.Invoke(!isExpired);
}

Task<> NoAdsService::InitializeAsync() {
    Ref<NoAdsPurchaseModel> model = Model();
    _noAdsProgress->SaveNoAds(model, true);
    model = Model();
    DataChangedObservable.Invoke(model->isActive);
    if (model->isPurchased)
        CheckTimer(model);
    co_return;
}

REGISTER_SERVICE(GlobalServices, NoAdsService);

}
