/*
 * Describes three delivered documents about ads as plain records that are filled through their
 * field lists. The first and the last declare no rules, so CheckDocument demands each of their
 * members and holds numbers to DefaultRange. The bubble document nests three levels: the
 * container, its entries with a reward type, and the amounts with their chances.
 */
#pragma once

#include "core/data/remote/document_rules.h"
#include "core/resource_system/resource_case.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

/// The document "ads_config".
struct AdsConfigContainer {
    int HeartRefillCooldown = 0;
    int HeartRefillCounter = 0;

    FIELDS(HeartRefillCooldown, HeartRefillCounter);
};

struct BubbleRewardConfig {
    int RewardAmount = 0;
    int RewardChance = 0;

    FIELDS(RewardAmount, RewardChance);
};

struct BubbleAdsConfigData {
    int DropChance = 0;
    ResourceSystem::ResourceType RewardType{};
    // Matched by name at any depth, so a single entry with an empty list here gets the whole
    // document refused.
    std::vector<BubbleRewardConfig> RewardRatios;

    FIELDS(DropChance, RewardType, RewardRatios);
};

/// The document "bubble_ads_config".
struct BubbleAdsConfigContainer {
    int Duration = 0;
    int GameCooldown = 0;
    int OutGameCooldown = 0;
    std::vector<BubbleAdsConfigData> RewardData;

    FIELDS(Duration, GameCooldown, OutGameCooldown, RewardData);

    /// A bubble's prize is drawn from these by their chances.
    static DocumentRules Rules() { return {.Filled = {"RewardData", "RewardRatios"}}; }
};

/// The document "energy_ads_config".
struct EnergyAdsConfigContainer {
    bool IsFeatureEnabled = false;
    std::string AvailableFromTargetStage;
    std::string AvailableFromTargetRepair;
    int EnergyAmountPerTrial = 0;
    int EnergyAmountPerReward = 0;
    int EnergyCooldownPerSeconds = 0;

    FIELDS(IsFeatureEnabled, AvailableFromTargetStage, AvailableFromTargetRepair, EnergyAmountPerTrial,
           EnergyAmountPerReward, EnergyCooldownPerSeconds);
};

}
