#pragma once

#include "runtime/fields.h"
#include "runtime/object.h"

namespace Pelagrin::Core::Data {

/// One building quest as authored: blocks, played in order, of chains of priced repairs.
struct QuestData : Object {
    struct RepairData {
        std::string Id;
        /// In energy, or in tickets in the special story.
        int Price = 0;

        FIELDS(Id, Price);
    };

    struct RepairChainData {
        std::vector<RepairData> Repairs;

        FIELDS(Repairs);
    };

    struct BlockData {
        std::string Id;
        int TodoListSize = 0;
        std::vector<RepairChainData> Chains;

        FIELDS(Id, TodoListSize, Chains);
    };

    std::string Id;
    /// What a stage's scene finds its quest by.
    std::string Guid;
    std::vector<BlockData> BlockSequence;

    FIELDS(Id, Guid, BlockSequence);
};

/// The quests of one story. Lookups answer the first exact match, or nothing.
struct MapperData : Object {
    std::vector<Ref<Core::Data::QuestData>> QuestData;

    Ref<Core::Data::QuestData> GetQuestDataByGUID(std::string_view guid) const;
    Ref<Core::Data::QuestData> GetQuestDataByID(std::string_view questID) const;
    Ref<Core::Data::QuestData> GenerateNewQuestDataByGuid(std::string_view guid);
    /// The new entry goes to the end of the list.
    void ReplaceQuestData(Ref<Core::Data::QuestData> oldQuestData, Ref<Core::Data::QuestData> newQuestData);

    FIELDS(QuestData);
};

struct MapperAsset : Object {
    Ref<Core::Data::MapperData> MapperData = Make<Core::Data::MapperData>();

    /// An unknown GUID gets a blank entry, which is kept in memory.
    Ref<QuestData> GetQuestDataFieldByGuid(std::string_view guid);
    std::string GetQuestIdByGuid(std::string_view guid);
    void SetQuestDataFieldByGuid(std::string_view guid, Ref<QuestData> value);

    FIELDS(MapperData);
};

/// One repair as the story's buttons offer it.
struct BuildingModeRepairInfo {
    std::string ID;
    std::string Text;
    bool Complete = false;
    int Price = 0;
    bool Affordable = false;
    int TotalSteps = 0;
    int CompleteSteps = 0;
};

}
