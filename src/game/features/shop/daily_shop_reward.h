#pragma once

#include "runtime/event.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Features::Shop {

class IDailyShopReward : public virtual Object {
public:
    Event<> OnActiveRewardChecked;
    Event<> OnDailyRewardExpired;

    virtual bool HaveAvailableReward() = 0;
};

class IDailyShopRewardAnalytics : public virtual Object {
public:
    virtual void TrackDailyRewardUnlocked() = 0;
};

}
