#pragma once

#include "core/resource_system/resource_case.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Shop {

struct DealViewData;

/// Flies what the player has been granted to its places on the screen. It serves one run, and then destroys itself.
class IBoughtResourcesFlight : public virtual Object {
public:
    /// Unless `discountCoins` is 0, every reward of coins flies that amount in place of its own.
    virtual Task<> Setup(Ref<DealViewData> dealViewData, int discountCoins, bool fromMahjong) = 0;
    virtual Task<> Setup(std::vector<Core::ResourceSystem::ResourceCase> rewards, int discountCoins,
                         bool fromMahjong) = 0;
};

/// Flies one heart to the status bar, and then destroys itself.
class IHeartFlight : public virtual Object {
public:
    virtual Task<> Setup() = 0;
};

}
