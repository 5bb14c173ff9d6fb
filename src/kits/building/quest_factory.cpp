/*
 * Turns authored quest data into blocks and hands them to a quest in sequence order. QuestData
 * carries its own prices, while StructureData has only ids, which are priced through PriceData as
 * the chains are filled. The block and chain links of a repair stay unset here, as the quest sets
 * them.
 */
#include "kits/building/quest_factory.h"

namespace Vantrel::Building {

using Core::Data::QuestData;

// The first row for an id wins, and an id without a row gets the default price. Rows a=3 and a=5
// give 3 for a, and _defaultPrice for b.
int PriceData::GetPrice(const std::string& repairId) const {
    const auto row = std::ranges::find(_data, repairId, &Row::_repair);
    return row == _data.end() ? _defaultPrice : row->_price;
}

int QuestFactory::CountRepairs(const QuestData& data) {
    int count = 0;
    for (const QuestData::BlockData& block : data.BlockSequence) {
        for (const QuestData::RepairChainData& chain : block.Chains)
            count += Count(chain.Repairs);
    }
    return count;
}

Block QuestFactory::MakeBlock(const QuestData::BlockData& data) {
    Block block{.ID = data.Id, .TodoListSize = data.TodoListSize};
    for (const QuestData::RepairChainData& chainData : data.Chains) {
        RepairChain& chain = block.Chains.emplace_back();
        for (const QuestData::RepairData& repair : chainData.Repairs)
            chain.Repairs.push_back({.ID = repair.Id, .price = repair.Price});
    }
    return block;
}

void QuestFactory::PopulateQuest(IMutableQuest& quest, const QuestData& data) {
    for (const QuestData::BlockData& block : data.BlockSequence)
        quest.AddBlock(MakeBlock(block));
}

void QuestFactory::PopulateQuest(IMutableQuest& quest, const StructureData& structure, const PriceData& prices) {
    for (const StructureData::Block& blockData : structure.m_blocks) {
        Block block{.ID = blockData.m_id, .TodoListSize = blockData.m_todoListSize};
        for (const StructureData::RepairChain& chainData : blockData.m_chains) {
            // The reference holds because the next chain is added only after this one is filled.
            RepairChain& chain = block.Chains.emplace_back();
            for (const std::string& id : chainData.m_repairs)
                chain.Repairs.push_back({.ID = id, .price = prices.GetPrice(id)});
        }
        quest.AddBlock(std::move(block));
    }
}

Quest QuestFactory::MakeQuest(std::string id, const StructureData& structure, const PriceData& prices) {
    Quest quest(std::move(id));
    PopulateQuest(quest, structure, prices);
    return quest;
}

}
