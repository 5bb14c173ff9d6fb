/*
 * Checks what the reward and shop records must satisfy beyond member presence and number ranges,
 * such as order, repeats and permitted reward types. CheckDocument calls a record's CheckRules
 * last, on the record already read, after the general rules have passed. The first breach throws
 * JsonError, and a normal return means that all of the record's checks held.
 */
#include "core/data/remote/rewards_config.h"
#include "core/data/remote/shop_config.h"
#include "core/data/remote/story_rewards_config.h"
#include "runtime/collections.h"
#include "runtime/format.h"

#include <set>

namespace Pelagrin::Core::Data {

using ResourceSystem::ResourceType;

namespace {

constexpr int WeekDays = 7;
constexpr int MonthDays = 30;

void CheckGoals(const StarBoxConfigData& data, std::string_view member) {
    if (data.Goals.empty())
        throw JsonError(Format("\"{0}\" has no goals", member));
}

// Only the test for an empty list depends on needsOne; the resources of each deal are checked
// either way.
void CheckDeals(const InAppConfigsData& deals, std::string_view member, bool needsOne) {
    if (needsOne && deals.InApps.empty())
        throw JsonError(Format("\"{0}\" sells nothing", member));
    using enum ResourceType;
    for (const ActualInAppConfig& deal : deals.InApps) {
        // One resource outside the list refuses the whole document, so a new purchasable type must
        // be added here as well.
        for (const RewardViewData& reward : deal.Resources) {
            if (!Contains(std::initializer_list{Coins, Bombs, Boomerangs, Gloves, Shuffle, Avatar, NoAds, FreeLives},
                          reward.Id))
                throw JsonError(Format("the deal \"{0}\" grants {1}, which no purchase can give", deal.Id, reward.Id));
        }
    }
}

}

void StarBoxConfigContainer::CheckRules() const {
    CheckGoals(StarsBoxConfig, "StarsBoxConfig");
    CheckGoals(StarsBoxTicketsConfig, "StarsBoxTicketsConfig");
}

void DailyRewardConfigContainer::CheckRules() const {
    std::set<int> weekDays;
    // Milestones must rise strictly, while the days 1 to 7 may stand in any order. With 14, 21, 30
    // each one passes; with 21, 14 the second throws. Ids outside 1 to 30 match neither branch.
    int lastMilestone = WeekDays;
    for (const DailyRewardConfigData& entry : DailyRewardConfigs) {
        if (entry.Id >= 1 && entry.Id <= WeekDays) {
            weekDays.insert(entry.Id);
        } else if (entry.Id > WeekDays && entry.Id <= MonthDays) {
            if (entry.Id <= lastMilestone)
                throw JsonError(Format("the milestone {0} does not follow {1}", entry.Id, lastMilestone));
            lastMilestone = entry.Id;
        }
    }
    for (int day = 1; day <= WeekDays; ++day) {
        if (!weekDays.contains(day))
            throw JsonError(Format("day {0} of the week is missing", day));
    }
}

void ComebackRewardConfigContainer::CheckRules() const {
    using enum ResourceType;
    for (size_t i = 0; i < rewardConfigs.size(); ++i) {
        // Equal ids fail too. The test of i comes first because i - 1 would wrap around at 0.
        if (i > 0 && rewardConfigs[i].id <= rewardConfigs[i - 1].id)
            throw JsonError(Format("the entry {0} does not follow {1}", rewardConfigs[i].id, rewardConfigs[i - 1].id));
        for (const ResourceSystem::ResourceCase& gift : rewardConfigs[i].ResourceCases) {
            if (!Contains(std::initializer_list{Coins, Bombs, Boomerangs, Gloves, Shuffle, FreeLives},
                          gift.ResourceType))
                throw JsonError(
                    Format("the entry {0} gives {1}, which a comeback cannot", rewardConfigs[i].id, gift.ResourceType));
        }
    }
}

void RoadmapRewardsConfigContainer::CheckRules() const {
    // One set serves all groups, so a stage listed twice within one group is refused just like one
    // shared by two.
    std::set<std::string> stages;
    for (const StoryRoadmapRewardsData& group : Data) {
        for (const std::string& stage : group.StageIds) {
            if (!stages.insert(stage).second)
                throw JsonError(Format("the stage \"{0}\" is in two reward groups", stage));
        }
    }
}

void TicketsRewardsConfigContainer::CheckRules() const {
    for (const TicketsRewardsConfigData& entry : RewardConfig) {
        // An empty range is accepted, and entries 0 and 1 are read further down only when there
        // are exactly two. The range [5, 10] passes and holds 5 to 9, while [5, 5] throws.
        if (!entry.TicketsRange.empty() && entry.TicketsRange.size() != 2)
            throw JsonError(Format("a \"TicketsRange\" holds {0} numbers, not a lower and an upper bound",
                                   entry.TicketsRange.size()));
        // The upper bound is left out, so a range must rise to hold a count at all.
        if (entry.TicketsRange.size() == 2 && entry.TicketsRange[0] >= entry.TicketsRange[1])
            throw JsonError(
                Format("the \"TicketsRange\" [{0}, {1}] holds no count", entry.TicketsRange[0], entry.TicketsRange[1]));
    }
}

void ShopConfigContainer::CheckRules() const {
    CheckDeals(StoreConfig.FirstCohortItems, "FirstCohortItems", true);
    CheckDeals(StoreConfig.SecondCohortItems, "SecondCohortItems", true);
    CheckDeals(StoreConfig.ThirdCohortItems, "ThirdCohortItems", true);
    // A comeback offer without deals is allowed, unlike a cohort.
    CheckDeals(ComebackOfferConfig, "ComebackOfferConfig", false);
}

}
