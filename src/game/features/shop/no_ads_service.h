#pragma once

#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Features::Shop {

/// A bought period without interstitial advertisements. Rewarded ones still play.
class INoAdsService : public virtual Object {
public:
    /// True when a period starts, false when one ends.
    Event<bool> DataChangedObservable;

    /// Starts a period of that many days, or lengthens the one that runs.
    virtual void Activate(int rewardAmount) = 0;
    /// Whether a period runs; one that has ended is cleared here.
    virtual bool IsActive() = 0;
    /// What is left of the period; zero when none runs.
    virtual TimeSpan PeriodBeforeExpire() = 0;
    /// A view's countdown has ended.
    virtual void ForceUpdateOnTimerExpired(bool isExpired) = 0;
};

}
