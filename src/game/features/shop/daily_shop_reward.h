#pragma once

#include "core/data/shop_records.h"
#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Features::Shop {

/// The shop's chain of small free rewards, in groups of three, claimed one after another with a cooldown between
/// them. It starts over on each new local day.
class IDailyShopReward : public virtual Object {
public:
    Event<> OnMainTimerReset;
    Event<> OnActiveRewardChecked;
    Event<> OnDailyRewardExpired;

    virtual void Initialize() = 0;
    /// The chain itself, built once: its records change in place and keep their addresses.
    virtual const std::vector<Core::Data::DailyShopRewardData>& GetDailyRewards() const = 0;
    /// The first reward that can be claimed or waits; the last one when all are claimed; none for an empty chain.
    virtual const Core::Data::DailyShopRewardData* GetCurrentDailyReward() = 0;
    /// The place of the partial item among the coin packs.
    virtual int GetShopPartialPosition() const = 0;
    /// What is left of that reward's cooldown; all of it when it is not waiting.
    virtual TimeSpan GetLeftTime(int index) = 0;
    virtual bool HaveAvailableReward() = 0;
    virtual void MarkChecked() = 0;
    /// Hands the saved chain to the player's progress.
    virtual void SaveData() = 0;
    virtual void MarkClaimed(int level, int index) = 0;
    /// Brings the chain up to date with the clock and the saved state.
    virtual void UpdateData() = 0;
    virtual void Reset() = 0;
};

class IDailyShopRewardAnalytics : public virtual Object {
public:
    virtual void TrackClaimedAnalytics(const Core::Data::DailyShopRewardData& reward) = 0;
    virtual void TryTrackAvailableAnalytics(const Core::Data::DailyShopRewardData& reward) = 0;
    virtual void TrackDailyRewardUnlocked() = 0;
    /// Tracks the reward as available once its cooldown has passed; 0 seconds means all of its cooldown.
    virtual void SetupNextRewardAfterClaim(Core::Data::DailyShopRewardData reward, double seconds) = 0;
    virtual void TryTrackAvailableOnStart(const Core::Data::DailyShopRewardData& reward) = 0;
};

}
