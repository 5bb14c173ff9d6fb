/*
 * Holds a quest's blocks, their repair chains and the repairs, and answers questions about them.
 * AddBlock stores each block once and indexes it and its repairs by id, with pointers into the
 * stored block. The setters change state through those indexes, so chains and lookups see the same
 * objects. An unknown id is logged and changes nothing.
 */
#include "kits/building/quest.h"

#include "core/logging/log.h"
#include "kits/building/quest_factory.h"

namespace Vantrel::Building {

// A chain without repairs counts as complete.
bool RepairChain::IsComplete() const {
    return std::ranges::all_of(Repairs, &Repair::IsComplete);
}

// Goes by chain order: with repairs paid, unpaid, paid it returns the second. The pointer leads
// into Repairs; null means that none is unpaid.
Repair* RepairChain::GetFirstUnpaid() {
    const auto found = std::ranges::find_if_not(Repairs, &Repair::IsPaid);
    return found == Repairs.end() ? nullptr : &*found;
}

int RepairChain::IndexOf(const Repair& repair) const {
    const auto found = std::ranges::find(Repairs, repair.ID, &Repair::ID);
    return found == Repairs.end() ? -1 : static_cast<int>(found - Repairs.begin());
}

Quest::Quest(const Core::Data::QuestData& data) : ID(data.Id) {
    QuestFactory::PopulateQuest(*this, data);
}

void Quest::AddBlock(Block block) {
    // The block moves into its final place before any address is taken, because the indexes and
    // each repair's chain pointer refer to the stored objects.
    Block& added = _blockSequence.emplace_back(std::move(block));
    if (!_blocks.TryAdd(added.ID, &added))
        throw std::invalid_argument(Format("The quest \"{0}\" has the block \"{1}\" twice.", ID, added.ID));
    for (RepairChain& chain : added.Chains) {
        for (Repair& repair : chain.Repairs) {
            repair.block = added.ID;
            repair.chain = &chain;
            // One index serves all blocks, so a repair id must be unique across the whole quest.
            if (!_repairs.TryAdd(repair.ID, &repair))
                throw std::invalid_argument(Format("The quest \"{0}\" has the repair \"{1}\" twice.", ID, repair.ID));
        }
    }
}

std::vector<std::string> Quest::CompleteRepairs() const {
    std::vector<std::string> ids;
    for (const auto& [id, repair] : _repairs) {
        if (repair->IsComplete())
            ids.push_back(id);
    }
    return ids;
}

void Quest::SetBlockStatus(const std::string& blockId, Block::Status newStatus) {
    if (Block* block = _blocks.GetOrDefault(blockId))
        block->status = newStatus;
    else
        Log::Story::Error("[SetBlockStatus] This blockId ({0}) is not in the dictionary", blockId);
}

void Quest::SetRepairStatus(const std::string& repairId, Repair::Status newStatus) {
    if (Repair* repair = _repairs.GetOrDefault(repairId))
        repair->status = newStatus;
    else
        Log::Story::Error("[SetRepairStatus] This repairId ({0}) is not in the dictionary", repairId);
}

void Quest::SetHasBeenShowBefore(const std::string& repairId, bool newFlag) {
    if (Repair* repair = _repairs.GetOrDefault(repairId))
        repair->hasBeenShowBefore = newFlag;
    else
        Log::Story::Error("[SetHasBeenShowBefore] This repairId ({0}) is not in the dictionary", repairId);
}

}
