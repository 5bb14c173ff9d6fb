/*
 * Checks how a solo event turns a score into paid stages, and how its stage lists are judged and
 * read. The walk cases give SoloWalk::Plan a goal list, a score and a saved stage, then compare
 * the goals walked through, the stages paid and what is left over. The other two tests deal with
 * the lists themselves: which ones the config service accepts as sound, and how a JSON document is
 * split into lists by event kind.
 */
#include "core/data/remote/solo_events_config.h"
#include "game/features/events/solo/solo_event_rule.h"

#include <gtest/gtest.h>

namespace Pelagrin::Game::Features::Events {
namespace {

// Each stage pays ten coins, so a list made here fails IsSound only through its goals or through a
// reward the test changes by hand.
StageList Goals(std::vector<int> goals) {
    StageList stages;
    for (const int goal : goals)
        stages.push_back({goal, "", {{Core::ResourceSystem::ResourceType::Coins, 10}}});
    return stages;
}

struct WalkCase {
    const char* Name;
    std::vector<int> Goals;
    int Score;
    int StageIndex;
    std::vector<int> EntryGoals;
    std::vector<int> Paid;
    int EndScore;
    int EndStage;
    bool IsLastReward;
};

// Each paid goal is taken off the score and the rest carries on: 34 against 10, 20, 30 pays stages
// 0 and 1, leaves 34 - 10 - 20 = 4, and the third entry fills toward 30. After the last stage the
// walk stays where it is, so 35 against 10, 20 ends with 5 at index 1.
TEST(SoloWalk, PaysEveryGoalTheScoreCoversAndFillsTowardTheNext) {
    const WalkCase cases[] = {
        {"short of the goal", {10}, 4, 0, {10}, {}, 4, 0, false},
        {"two stages at once", {10, 20, 30}, 34, 0, {10, 20, 30}, {0, 1}, 4, 2, false},
        {"exactly the goal", {10, 20}, 10, 0, {10, 20}, {0}, 0, 1, false},
        {"the last stage", {10, 20}, 35, 0, {10, 20}, {0, 1}, 5, 1, true},
        {"from the last stage", {10, 20, 30}, 30, 2, {30}, {2}, 0, 2, true},
        {"a saved stage beyond the list counts as the last", {10, 20}, 25, 7, {20}, {1}, 5, 1, true},
    };
    for (const WalkCase& c : cases) {
        const SoloWalk walk = SoloWalk::Plan(Goals(c.Goals), c.Score, c.StageIndex);
        std::vector<int> goals;
        for (const SoloWalkEntry& entry : walk.Entries)
            goals.push_back(entry.Goal);
        EXPECT_EQ(goals, c.EntryGoals) << c.Name;
        EXPECT_EQ(walk.PaidStages, c.Paid) << c.Name;
        EXPECT_EQ(walk.Score, c.EndScore) << c.Name;
        EXPECT_EQ(walk.StageIndex, c.EndStage) << c.Name;
        EXPECT_EQ(walk.IsLastReward, c.IsLastReward) << c.Name;
    }
    EXPECT_TRUE(SoloWalk::Plan({}, 50, 0).Entries.empty()) << "An empty list pays nothing.";
}

TEST(SoloStageLists, OnlyListsThatEndAndPayRun) {
    std::string fault;
    EXPECT_TRUE(SoloBasicEventConfigService::IsSound(Goals({10, 20}), fault));
    EXPECT_FALSE(SoloBasicEventConfigService::IsSound({}, fault));
    EXPECT_FALSE(SoloBasicEventConfigService::IsSound(Goals({10, 0}), fault));
    // Reads the text left by the call just above, as all the calls share one string.
    EXPECT_EQ(fault, "a stage has a goal of 0");
    StageList nothing = Goals({10});
    nothing[0].RewardConfig[0].Count = 0;
    EXPECT_FALSE(SoloBasicEventConfigService::IsSound(nothing, fault));
}

TEST(SoloStageLists, TheDocumentGivesEachKindItsTwoListsUnderTheNamesItHasAlwaysUsed) {
    using Core::Data::EventId;
    using Core::Data::SoloBasicEventConfigContainer;
    // The names of the fruit and the golden tiles do not follow the others'; an unknown kind's member is no kind.
    const auto config = FromJsonText<SoloBasicEventConfigContainer>(R"({
        "EventAvailable": true,
        "ZurIvidConfigContainer": {
            "ZurIvidConfigData": {"ZurIvidConfig": [{"Stage": 10}]},
            "ZurIvidTicketsConfigData": {"ZurIvidConfig": [{"Stage": 11}, {"Stage": 12}]}},
        "VadeziruRadConfigContainer": {
            "VadeziruRadConfigData": {"FruitsAndVegetablesConfig": [{"Stage": 20}]},
            "VadeziruRadTicketsConfigData": {"FruitsAndVegetablesConfig": [{"Stage": 21}]}},
        "RoziRaduEventConfigContainer": {
            "RoziRaduEventConfigData": {"ChipsEventConfigs": [{"Stage": 30}]},
            "RoziRaduTicketsEventConfigData": {"ChipsEventConfigs": [{"Stage": 31}]}},
        "SeaUrchinConfigContainer": {"SeaUrchinConfigData": {"SeaUrchinConfig": [{"Stage": 40}]}}
    })");
    // Each stage in the document has its own number, so a list filled from the wrong member or
    // kind shows at once.
    const auto goals = [](const StageList& stages) {
        std::vector<int> goals;
        for (const BaseEventBalanceConfig& stage : stages)
            goals.push_back(stage.Stage);
        return goals;
    };
    EXPECT_TRUE(config.EventAvailable);
    EXPECT_EQ(config.Kinds.size(), 3);
    EXPECT_EQ(goals(config.StagesOf(EventId::ZurIvid).Usual), std::vector<int>{10});
    EXPECT_EQ(goals(config.StagesOf(EventId::ZurIvid).Special), (std::vector<int>{11, 12}));
    EXPECT_EQ(goals(config.StagesOf(EventId::VadeziruRad).Special), std::vector<int>{21});
    EXPECT_EQ(goals(config.StagesOf(EventId::RoziRadu).Usual), std::vector<int>{30});
    EXPECT_TRUE(config.StagesOf(EventId::RubberDuck).Usual.empty()) << "A kind left out has no stages.";

    const auto again = FromJson<SoloBasicEventConfigContainer>(ToJson(config));
    EXPECT_EQ(ToJsonText(again), ToJsonText(config)) << "What it writes reads back the same.";
    // Equal text would also come out if the first reading had lost this list, so its content is
    // checked by itself.
    EXPECT_EQ(goals(again.StagesOf(EventId::RoziRadu).Special), std::vector<int>{31});
}

}
}
