#pragma once

#include "core/resource_system/resource_case.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Components {

class RewardPanelInput;

/// Credits rewards. Showing them is up to the caller.
class IRewardService : public virtual Object {
public:
    /// `place` names where they come from. Time without advertisements and puzzle pieces are not granted here.
    virtual void AddResources(const std::vector<Core::ResourceSystem::ResourceCase>& rewards,
                              const std::string& place) = 0;
};

class IBoxRewardService : public virtual Object {
public:
    /// Shows the usual panel for the input's rewards, box, description and four switches, once no other is open.
    virtual Task<> ShowBoxReward(Ref<RewardPanelInput> rewardPanelInput) = 0;

    /// True from the moment anyone asks for a reward panel until it has closed.
    virtual bool IsPanelOpen() const = 0;
    /// Ends at once when none is open.
    virtual Task<> WaitUntilPanelClosed(CancellationToken token = {}) = 0;
};

struct RewardsInstaller {
    static void Install(Container& container);
};

}
