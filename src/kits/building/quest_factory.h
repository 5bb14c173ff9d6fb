/*
 * Holds the authored forms of a quest and the functions that build it from them. StructureData and
 * PriceData are joined by repair id; a single QuestData needs no price table, as its repairs carry
 * their prices.
 */
#pragma once

#include "core/data/quest_data.h"
#include "kits/building/quest.h"

namespace Vantrel::Building {

/// The shape of a quest, authored apart from its prices.
struct StructureData {
    struct RepairChain {
        std::vector<std::string> m_repairs;
        FIELDS(m_repairs);
    };
    struct Block {
        std::string m_id;
        int m_todoListSize = 0;
        std::vector<RepairChain> m_chains;
        FIELDS(m_id, m_todoListSize, m_chains);
    };

    std::vector<Block> m_blocks;
    FIELDS(m_blocks);
};

// Only repairs whose price differs from the default need a row.
class PriceData {
public:
    static constexpr int DEFAULT_PRICE = 1;

    int GetPrice(const std::string& repairId) const;

private:
    struct Row {
        std::string _repair;
        int _price = 0;
        FIELDS(_repair, _price);
    };

    std::vector<Row> _data;
    int _defaultPrice = DEFAULT_PRICE;
    FIELDS(_data, _defaultPrice);
};

struct QuestFactory {
    static int CountBlocks(const Core::Data::QuestData& data) { return Count(data.BlockSequence); }
    static int CountRepairs(const Core::Data::QuestData& data);
    static Block MakeBlock(const Core::Data::QuestData::BlockData& data);
    static void PopulateQuest(IMutableQuest& quest, const Core::Data::QuestData& data);
    // A structure id missing from the prices isn't an error; it gets the default price.
    static void PopulateQuest(IMutableQuest& quest, const StructureData& structure, const PriceData& prices);
    static Quest MakeQuest(const Core::Data::QuestData& data) { return Quest(data); }
    static Quest MakeQuest(std::string id, const StructureData& structure, const PriceData& prices);
};

}
