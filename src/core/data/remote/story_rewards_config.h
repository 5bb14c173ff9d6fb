#pragma once

#include "core/data/avatar.h"
#include "core/data/remote/document_rules.h"
#include "core/resource_system/resource_case.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

struct StoryRoadmapRewardData {
    ResourceSystem::ResourceType RewardType{};
    int Amount = 0;
    /// Filled at run time, for an avatar.
    Ref<AvatarImageStorage> avatarImageStorage;

    FIELDS(RewardType, Amount);
};

struct StoryRoadmapRewardsData {
    std::string Id;
    std::vector<std::string> StageIds;
    std::vector<StoryRoadmapRewardData> Rewards;
    std::string AvatarId;

    FIELDS(Id, StageIds, Rewards, AvatarId);
};

/// The documents "roadmap_rewards_config" and "special_roadmap_rewards_config".
struct RoadmapRewardsConfigContainer {
    std::vector<StoryRoadmapRewardsData> Data;

    FIELDS(Data);

    /// A group that names no stage or pays nothing would leave a stage's box empty. Most groups give no avatar.
    static DocumentRules Rules() { return {.Optional = {"AvatarId"}, .Filled = {"Data", "StageIds", "Rewards"}}; }
    /// A stage's reward is looked up by its id.
    void CheckRules() const;
};

struct ChapterRewardsConfigData {
    std::string Id;
    std::vector<ResourceSystem::ResourceCase> Rewards;

    FIELDS(Id, Rewards);
};

/// The documents "roadmap_chapter_rewards_config" and "special_roadmap_chapter_rewards_config".
struct ChapterRewardsConfigContainer {
    std::vector<ChapterRewardsConfigData> Data;

    FIELDS(Data);

    /// A finished chapter pays what its entry gives.
    static DocumentRules Rules() { return {.Filled = {"Data", "Rewards"}}; }
};

}
