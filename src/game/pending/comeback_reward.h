/*
 * Supplies a comeback reward controller whose setup does nothing, through a factory.
 */
#pragma once

#include "game/features/comeback_rewards/comeback_reward_controller.h"

/// There is no gift for coming back yet.
namespace Pelagrin::Game::Features::ComebackRewards {

class PendingComebackRewardController final : public ComebackRewardController {
public:
    Task<> Setup() override { return {}; }
};

class PendingComebackRewardFactory final : public ComebackRewardFactory {
public:
    // Makes a new controller on each call, so callers don't share one.
    Ref<ComebackRewardController> Create() override { return New<PendingComebackRewardController>(); }
};

}
