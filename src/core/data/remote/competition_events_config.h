#pragma once

#include "core/data/remote/document_rules.h"
#include "core/resource_system/resource_case.h"
#include "runtime/serialization.h"

#include <map>

namespace Pelagrin::Core::Data {

ENUM(BotsInvolveType, Involved = 0, NotInvolved = 1, Leaved = 2);

struct BotConfig {
    float OddsForWinning = 0;
    int MaximumTimePoints = 0;
    int MinimumTimePoints = 0;
    std::vector<BotsInvolveType> InvolveTypes;
    int StartingMahjongLevelForGenerateSelfBranch = 0;

    FIELDS(OddsForWinning, MaximumTimePoints, MinimumTimePoints, InvolveTypes,
           StartingMahjongLevelForGenerateSelfBranch);
};

struct LeaderboardRewardConfig {
    std::vector<ResourceSystem::ResourceBundle> ResourceBundles;
    std::vector<ResourceSystem::ResourceBundle> ResourceTicketsBundles;

    FIELDS(ResourceBundles, ResourceTicketsBundles);
};

struct LeaderboardCompetitionConfig {
    BotConfig EasyBotConfig;
    BotConfig HardBotConfig;
    int LevelToUpdateBotConfig = 0;
    LeaderboardRewardConfig RewardConfig;

    FIELDS(EasyBotConfig, HardBotConfig, LevelToUpdateBotConfig, RewardConfig);
};

struct CompetitionPrepareConfig {
    int GoalCount = 0;
    int EndlessHeartsInMinutes = 0;

    FIELDS(GoalCount, EndlessHeartsInMinutes);
};

/// All competitions are configured alike.
struct CompetitionConfig {
    Core::Data::CompetitionPrepareConfig CompetitionPrepareConfig;
    Core::Data::LeaderboardCompetitionConfig LeaderboardCompetitionConfig;

    FIELDS(CompetitionPrepareConfig, LeaderboardCompetitionConfig);
};

/// The document "competition_events_config": the switch, and each kind's settings under a member whose name ends in
/// "ConfigContainer" (the kind's record names its member).
struct CompetitionEventConfigContainer {
    bool IsFeatureEnabled = false;
    std::map<std::string, CompetitionConfig, std::less<>> Containers;

    FIELDS(IsFeatureEnabled);

    /// Null for a member that the document leaves out.
    const CompetitionConfig* Find(std::string_view container) const;

    /// A goal of 0 would pay the start reward for nothing.
    static DocumentRules Rules() {
        return {.NeedsEveryMember = true,
                .Ranges = {{"GoalCount", 1, 100'000},
                           {"EndlessHeartsInMinutes", 0, 24 * 60},
                           {"MinimumTimePoints", 0, 1000},
                           {"MaximumTimePoints", 0, 1000},
                           {"StartingMahjongLevelForGenerateSelfBranch", 0, 1000}}};
    }
};

}

namespace Pelagrin {
DECLARE_JSON_CONVERTER(Core::Data::CompetitionEventConfigContainer);
}
