/*
 * Registers the story assets by type and implements the lookups on roadmaps and quest mappers.
 * Quests are found by a linear search over the mapper's list. MapperAsset adds a layer that
 * tolerates an absent mapper and creates a quest for an unknown GUID.
 */
#include "core/data/story_assets_config.h"

#include "runtime/type_registry.h"

namespace Pelagrin::Core::Data {

REGISTER_TYPE(MapperAsset);
REGISTER_TYPE(RoadmapAsset);
REGISTER_TYPE(StoryAssetsConfig);

namespace {

// The field is a parameter so that lookups by GUID and by id share one loop. The first match wins;
// no match gives null.
Ref<QuestData> FindQuest(const MapperData& mapper, std::string QuestData::* field, std::string_view value) {
    for (const Ref<QuestData>& quest : mapper.QuestData) {
        if ((*quest).*field == value)
            return quest;
    }
    return nullptr;
}

}

std::vector<Ref<Stage>> Roadmap::Stages() const {
    // Builds a new list on each call, but its entries refer to the chapters' own stages. With
    // chapters of 2 and 3 stages, the second chapter begins at index 2.
    std::vector<Ref<Stage>> stages;
    for (const Ref<Chapter>& chapter : Chapters)
        stages.insert(stages.end(), chapter->Stages.begin(), chapter->Stages.end());
    return stages;
}

Ref<QuestData> MapperData::GetQuestDataByGUID(std::string_view guid) const {
    return FindQuest(*this, &Data::QuestData::Guid, guid);
}

Ref<QuestData> MapperData::GetQuestDataByID(std::string_view questID) const {
    return FindQuest(*this, &Data::QuestData::Id, questID);
}

Ref<QuestData> MapperData::GenerateNewQuestDataByGuid(std::string_view guid) {
    auto quest = Make<Data::QuestData>();
    quest->Guid = guid;
    return QuestData.emplace_back(quest);
}

void MapperData::ReplaceQuestData(Ref<Data::QuestData> oldQuestData, Ref<Data::QuestData> newQuestData) {
    RemoveFirst(QuestData, oldQuestData);
    // The new quest goes to the end, not into the old one's place, so the order of the list
    // changes.
    QuestData.push_back(std::move(newQuestData));
}

Ref<QuestData> MapperAsset::GetQuestDataFieldByGuid(std::string_view guid) {
    if (!MapperData)
        return nullptr;
    const Ref<QuestData> quest = MapperData->GetQuestDataByGUID(guid);
    // An unknown GUID adds a quest to the mapper, so this lookup, and GetQuestIdByGuid through it,
    // can change the data.
    return quest ? quest : MapperData->GenerateNewQuestDataByGuid(guid);
}

std::string MapperAsset::GetQuestIdByGuid(std::string_view guid) {
    const Ref<QuestData> quest = GetQuestDataFieldByGuid(guid);
    return quest ? quest->Id : "";
}

void MapperAsset::SetQuestDataFieldByGuid(std::string_view guid, Ref<QuestData> value) {
    // Uses the lookup that does not create, so no blank quest is added just to be replaced. The
    // value keeps its own Guid, and later lookups go by that.
    if (MapperData)
        MapperData->ReplaceQuestData(MapperData->GetQuestDataByGUID(guid), std::move(value));
}

}
