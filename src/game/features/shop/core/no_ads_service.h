/*
 * Keeps the bought period without advertisements; IsActive and PeriodBeforeExpire first run
 * CheckTimer, which may clear or re-date the saved record and notify observers, so even these
 * reads can write.
 */
#pragma once

#include "core/fsm/bootstrap.h"
#include "game/features/progress_system/records/shop_records.h"
#include "game/features/shop/no_ads_service.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Shop {

/// The period lives in the saved no-ads record, in universal time.
class NoAdsService final : public INoAdsService, public Core::FSM::IBootstrap {
public:
    int Order() const override { return 3; }
    Task<> InitializeAsync() override;

    // Time left on a running period is added: 30 days bought with 5 left end 35 days from now.
    void Activate(int rewardAmount) override;
    bool IsActive() override;
    TimeSpan PeriodBeforeExpire() override;
    void ForceUpdateOnTimerExpired(bool isExpired) override;

private:
    Ref<ProgressSystem::NoAdsPurchaseModel> Model() const;
    void CheckTimer(const Ref<ProgressSystem::NoAdsPurchaseModel>& model);
    void MarkExpired(const Ref<ProgressSystem::NoAdsPurchaseModel>& model);

    Inject<ProgressSystem::NoAdsProgress> _noAdsProgress;
};

}
