#pragma once

#include "runtime/task.h"

#include <string>

namespace Pelagrin::Core::Services {

/// The game's one way to advertisements. A place is one of the placements of `AdConst`.
class IAdsService : public virtual Object {
public:
    virtual bool IsRewardedAvailable(const std::string& place) const = 0;
    /// Answers whether the player earned the reward.
    virtual Task<bool> ShowRewarded(std::string place) = 0;
    /// True when one ran to its end, or none was needed.
    virtual Task<bool> ShowInterstitial(std::string place) = 0;
    virtual Task<> AwaitUntilRewardLoaded(std::string rewardPlace, CancellationToken token) = 0;
};

}
