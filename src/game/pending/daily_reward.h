#pragma once

#include "runtime/task.h"

/// There is no login calendar yet: no reward is due.
namespace Pelagrin::Game::Features::DailyRewards {

class DailyRewardRule : public virtual Object {
public:
    virtual bool CanShowDailyReward() { return false; }
    virtual Task<> TryShowDailyReward() { return {}; }
};

}
