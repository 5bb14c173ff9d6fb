#include "game/features/shop/core/no_ads_service.h"

#include "core/logging/log.h"
#include "game/installers/installer_registry.h"
#include "runtime/game_clock.h"

namespace Pelagrin::Game::Features::Shop {

using ProgressSystem::NoAdsPurchaseModel;

Ref<NoAdsPurchaseModel> NoAdsService::Model() const {
    return _noAdsProgress->NoAdsPersistentModel()->NoAdsModel;
}

namespace {

/// What the bought period has left. A clock that ran ahead past its end and was set back into it again takes none of
/// it away: what was bought lasts to its real end.
TimeSpan Left(const NoAdsPurchaseModel& model) {
    if (!model.isPurchased || !model.expireDate)
        return {};
    const DateTime end = model.expireDate->Data;
    const DateTime start =
        model.purchaseDate ? model.purchaseDate->Data : end - TimeSpan::FromDays(std::max(model.period, 0));
    return GameClock::PeriodLeft(start, end);
}

}

void NoAdsService::CheckTimer(const Ref<NoAdsPurchaseModel>& model) {
    if (model->IsEmpty())
        return;
    // An ended period keeps its dates: the device's clock, set back into it, brings it back.
    const bool running = Left(*model) > TimeSpan::Zero();
    if (running == model->isActive)
        return;
    model->isActive = running;
    _noAdsProgress->SaveNoAds(model, true);
    Log::Shop::Info(running ? "The period without advertisements goes on to its end"
                            : "The period without advertisements has ended");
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
    return Left(*model);
}

void NoAdsService::Activate(int rewardAmount) {
    const TimeSpan left = PeriodBeforeExpire();
    const DateTime now = GameClock::UtcNow();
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
    CheckTimer(model);
    co_return;
}

REGISTER_SERVICE(GlobalServices, NoAdsService);

}
