/*
 * Keeps the shop's daily reward slots and chain offer steps as serializable records. A slot
 * repeats what its config entry grants and adds its own state and cooldown progress.
 */
#pragma once

#include "core/data/remote/shop_config.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

ENUM(DailyShopRewardState, None = 0, Locked = 1, Available = 2, OnCooldown = 3, Claimed = 4);

/// One slot of the shop's daily rewards.
struct DailyShopRewardData {
    int level = 0;
    int index = 0;
    int rewardAmount = 0;
    // Both cooldown values are fractional seconds, whereas the config's `cooldown` is a whole
    // number.
    double defaultCooldownSeconds = 0;
    double cooldownElapsedSeconds = 0;
    ResourceSystem::ResourceType rewardType{};
    DailyShopRewardClaimType claimType{};
    DailyShopRewardState state{};

    FIELDS(level, index, rewardAmount, defaultCooldownSeconds, cooldownElapsedSeconds, rewardType, claimType, state);
};

// Two independent flags: a step can be free without being the current one.
struct ChainOfferItemState {
    bool isFree = false;
    bool isCurrent = false;

    FIELDS(isFree, isCurrent);
};

/// One step of the chain offer, as shown.
struct ChainOfferItem {
    int number = 0;
    std::string dealId;
    std::string priceString;
    std::string chestId;
    ChainOfferItemState itemState;
    std::vector<ChainOfferReward> rewards;

    FIELDS(number, dealId, priceString, chestId, itemState, rewards);
};

}
