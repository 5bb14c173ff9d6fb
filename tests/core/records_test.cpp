#include <gmock/gmock.h>

#include "core/data/remote/event_calendar_config.h"
#include "core/data/remote/mega_booster_config.h"
#include "core/data/remote/shop_config.h"
#include "core/data/remote/story_config.h"
#include "core/resource_system/resource_case.h"
#include "core/services/story_provider.h"

namespace Pelagrin::Core::Data {
namespace {

using namespace ResourceSystem;
using Services::StoryData;

TEST(Resources, TicketsAndUnnamedNumbersHaveNoVisual) {
    EXPECT_EQ(ToResourceVisualType(ResourceType::FreeLives), ResourceVisualType::FreeLives);
    for (const int number : {-1, 0, 6, 13})
        EXPECT_EQ(ToResourceVisualType(static_cast<ResourceType>(number)), ResourceVisualType::None);
}

TEST(RemoteDocuments, ReadUnderTheirServedNames) {
    const auto story = FromJsonText<MigrationConfigContainer>(R"({
        "StageMigration": {"StageNameMigrationData": [{"Version": "1.2.0", "PreviousAndNewStageNames": {"a": "b"}}]},
        "DecorationMigrationTable": {"DecorationCutVersions": ["1.0.0"]}})");
    EXPECT_EQ(story.StageMigrationTableModel.StageNameMigrationData.at(0).PreviousAndNewStageNames.at("a"), "b");
    EXPECT_TRUE(story.DecorationMigrationTable.DecorationCutVersions.empty());

    for (const std::string key : {"Totem", "1"}) {
        const auto boosters = FromJsonText<MegaBoostersConfigContainer>(R"({"ConfigItems": {")" + key +
                                                                        R"(": {"StreakConfig": {"StreakCount": 3}}}})");
        EXPECT_EQ(boosters.ConfigItems.at(MegaBoosterType::Totem).StreakConfig.StreakCount, 3);
    }

    const auto shop = FromJsonText<ShopConfigContainer>(
        R"({"TicketsSaleConfig": {"TicketSaleData": [{"Value": 5, "PriceString": "$0"}]}})");
    EXPECT_EQ(shop.TicketsSaleConfig.TicketSaleData.at(0).Value, 5);
    EXPECT_EQ(shop.TicketsSaleConfig.TicketSaleData.at(0).PriceString, "");

    const auto calendar =
        FromJsonText<EventCalendarConfigContainer>(R"({"EventSoloList": [{"EventType": 5, "StartTime": "10:00:00"}]})");
    EXPECT_EQ(calendar.EventSoloList.at(0).StartTime, TimeSpan::FromHours(10));
    EXPECT_EQ(ToJsonText(FromJsonText<ResourceCase>(R"({"resourceType": "Coins", "Count": 2})")),
              R"({"ResourceType":1,"Count":2,"Meta":null})");
}

TEST(SavedDates, SkipWhatIsNoDateAndFailOnABadOne) {
    using Dates = std::vector<SerializableDateTime>;
    const std::string date = R"({"Data":"2024-05-01T09:30:12.0450000Z"})";
    EXPECT_EQ(ToJsonText(FromJsonText<Dates>("[7, {\"data\": \"2020-01-01\"}, " + date + "]")), "[" + date + "]");
    EXPECT_FALSE(FromJsonText<std::optional<SerializableDateTime>>("\"2020-01-01\""));
    EXPECT_THROW(FromJsonText<SerializableDateTime>(R"({"Data": "soon"})"), JsonError);
    EXPECT_EQ(FromJsonText<SerializableTimeSpan>(R"({"Data": "soon"})").Data, TimeSpan::Zero());
    // As the game server writes back an empty list of a record that a partial save left out.
    EXPECT_TRUE(FromJsonText<Dates>("{}").empty());
    EXPECT_THROW(FromJsonText<Dates>(R"({"a": 1})"), JsonError);
}

TEST(QuestMapper, AnUnknownGuidGetsOneBlankEntry) {
    const auto asset = FromJsonText<Ref<MapperAsset>>(
        R"({"MapperData": {"QuestData": [{"Id": "first", "Guid": "ab"}, {"Id": "second", "Guid": "ab"}]}})");
    EXPECT_EQ(asset->GetQuestIdByGuid("ab"), "first");
    EXPECT_EQ(asset->GetQuestIdByGuid("AB"), "");
    EXPECT_EQ(asset->GetQuestDataFieldByGuid("AB"), asset->MapperData->QuestData.back());
    EXPECT_FALSE(asset->MapperData->GetQuestDataByID("third"));
    EXPECT_EQ(asset->MapperData->QuestData.size(), 3u);
}

TEST(StoryProvider, KeepsWhatItFoundAndRetriesWhatWasMissing) {
    const auto provider = Make<Services::StoryProvider>();
    const auto first = StoryData::RoadmapAsset = Make<RoadmapAsset>();
    provider->Initialize();
    EXPECT_FALSE(provider->Roadmap(StoryType::Special));

    StoryData::RoadmapAsset = Make<RoadmapAsset>();
    StoryData::SpecialRoadmapAsset = Make<RoadmapAsset>();
    EXPECT_EQ(provider->Roadmap(StoryType::Default), first->Roadmap);
    EXPECT_EQ(provider->Roadmap(StoryType::None), StoryData::SpecialRoadmapAsset->Roadmap);
    StoryData::Clear();
}

}
}
