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

DateTime StartOf(const NoAdsPurchaseModel& model) {
    const DateTime end = model.expireDate->Data;
    return model.purchaseDate ? model.purchaseDate->Data : end - TimeSpan::FromDays(std::max(model.period, 0));
}

/// What the bought period has left, on the game's time, which a clock set back does not take back: so the period is
/// spent once. It runs to its end, and at most its length from now: a purchase dated later than the game's time
/// (written on a device whose clock ran ahead) was paid for and runs from now, no longer than it was bought for.
TimeSpan Left(const NoAdsPurchaseModel& model) {
    if (!model.isPurchased || !model.expireDate)
        return {};
    const DateTime now = GameClock::UtcNow();
    const DateTime end = model.expireDate->Data;
    if (now >= end)
        return TimeSpan::Zero();
    return std::min(end - now, std::max(end - StartOf(model), TimeSpan::Zero()));
}

/// A purchase dated later than the game's time starts now, and ends no later than its length from now.
bool IsDatedAhead(const NoAdsPurchaseModel& model) {
    return model.isPurchased && model.expireDate && StartOf(model) > GameClock::UtcNow();
}

bool HasEnded(const NoAdsPurchaseModel& model) {
    return !model.expireDate || model.expireDate->Data <= GameClock::UtcNow();
}

}

void NoAdsService::CheckTimer(const Ref<NoAdsPurchaseModel>& model) {
    if (model->IsEmpty())
        return;
    if (HasEnded(*model)) {
        MarkExpired(model);
        return;
    }
    if (IsDatedAhead(*model)) {
        // Written back at once, so that the days before its date are not run twice.
        const TimeSpan left = Left(*model);
        const DateTime now = GameClock::UtcNow();
        Log::Shop::Warn("The period without advertisements was bought at {0}, later than now ({1}): it runs from now",
                        StartOf(*model).ToString("o"), now.ToString("o"));
        model->purchaseDate = Core::Data::SerializableDateTime{now};
        model->expireDate = Core::Data::SerializableDateTime{now + left};
        model->isActive = left > TimeSpan::Zero();
        _noAdsProgress->SaveNoAds(model, true);
        DataChangedObservable.Invoke(model->isActive);
        return;
    }
    const bool running = Left(*model) > TimeSpan::Zero();
    if (running == model->isActive)
        return;
    model->isActive = running;
    _noAdsProgress->SaveNoAds(model, true);
    DataChangedObservable.Invoke(model->isActive);
}

void NoAdsService::MarkExpired(const Ref<NoAdsPurchaseModel>& model) {
    // An ended period is over: its record is cleared, so no clock set back into its dates can bring it back.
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
