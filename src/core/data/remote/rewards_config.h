#pragma once

#include "core/data/remote/document_rules.h"
#include "core/resource_system/resource_case.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

// A field with "Tickets" in its name stands in for its twin while the special story is available.

struct BackgroundSystemConfigData {
    std::vector<ResourceSystem::ResourceCase> RewardConfig;

    FIELDS(RewardConfig);
};

/// The document "background_config".
struct BackgroundSystemConfigContainer {
    std::vector<int> Levels;
    std::vector<BackgroundSystemConfigData> BackgroundSystemConfig;
    std::vector<BackgroundSystemConfigData> BackgroundTicketsSystemConfig;

    FIELDS(Levels, BackgroundSystemConfig, BackgroundTicketsSystemConfig);

    /// A background is earned at its levels and pays its reward. The special story's list may be left out.
    static DocumentRules Rules() {
        return {.Optional = {"BackgroundTicketsSystemConfig"}, .Filled = {"Levels", "BackgroundSystemConfig"}};
    }
};

struct StarBoxConfig {
    int StarsCount = 0;
    std::string ChestId;
    std::vector<ResourceSystem::ResourceCase> RewardConfig;

    FIELDS(StarsCount, ChestId, RewardConfig);
};

struct StarBoxConfigData {
    int LoopLevel = 0;
    int NormalLevelReward = 0;
    int HardLevelReward = 0;
    int SuperHardLevelReward = 0;
    std::vector<StarBoxConfig> Goals;

    FIELDS(LoopLevel, NormalLevelReward, HardLevelReward, SuperHardLevelReward, Goals);
};

/// The document "star_box_config".
struct StarBoxConfigContainer {
    StarBoxConfigData StarsBoxConfig;
    StarBoxConfigData StarsBoxTicketsConfig;

    FIELDS(StarsBoxConfig, StarsBoxTicketsConfig);

    /// A goal of no stars is never reached: the box and its button would be gone.
    static DocumentRules Rules() { return {.NeedsEveryMember = true, .Ranges = {{"StarsCount", 1, 1'000'000'000}}}; }
    /// Without goals the box and its button are gone.
    void CheckRules() const;
};

struct DailyRewardData {
    ResourceSystem::ResourceCase ResourceCase;
    bool IsInChest = false;

    FIELDS(ResourceCase, IsInChest);
};

struct DailyRewardConfigData {
    int Id = 0;
    std::string ChestId;
    std::string AvatarId;
    std::vector<DailyRewardData> Rewards;

    FIELDS(Id, ChestId, AvatarId, Rewards);
};

/// The document "daily_reward_config".
struct DailyRewardConfigContainer {
    std::vector<DailyRewardConfigData> DailyRewardConfigs;

    FIELDS(DailyRewardConfigs);

    static DocumentRules Rules() { return {.NeedsEveryMember = true}; }
    /// The calendar pays each day of the week, and then the milestones of the month in order.
    void CheckRules() const;
};

struct ComebackRewardConfig {
    int id = 0;
    std::string chestId;
    std::vector<ResourceSystem::ResourceCase> ResourceCases;

    FIELDS(id, chestId, ResourceCases);
};

/// The document "comeback_reward_config".
struct ComebackRewardConfigContainer {
    std::vector<ComebackRewardConfig> rewardConfigs;

    FIELDS(rewardConfigs);

    static DocumentRules Rules() { return {.NeedsEveryMember = true}; }
    /// The gift of the most days away is found as long as the ids ascend.
    void CheckRules() const;
};

struct TicketsRewardsConfigData {
    std::vector<int> TicketsRange;
    std::vector<ResourceSystem::ResourceCase> ResourceCases;

    FIELDS(TicketsRange, ResourceCases);
};

/// The document "tickets_rewards_config".
struct TicketsRewardsConfigContainer {
    std::vector<TicketsRewardsConfigData> RewardConfig;

    FIELDS(RewardConfig);

    /// The last entry takes the tickets that fall in no range, so there must be one.
    static DocumentRules Rules() { return {.Filled = {"RewardConfig", "ResourceCases"}}; }
    /// Each range is a lower and an upper bound, the lower one below, or empty where an entry takes only what falls in
    /// no range.
    void CheckRules() const;
};

}
