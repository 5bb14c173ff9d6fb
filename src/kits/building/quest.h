#pragma once

#include "kits/building/progress.h"

#include <deque>

namespace Pelagrin::Core::Data {
struct QuestData;
}

namespace Vantrel::Building {

struct RepairChain;

struct Repair {
    using Status = RepairStatus;

    std::string ID;
    /// The id of the block that holds it. The quest sets this and the chain.
    std::string block;
    const RepairChain* chain = nullptr;
    int price = 0;
    Status status{};
    /// It has been the first unpaid repair of its chain in the active block.
    bool hasBeenShowBefore = false;

    bool IsPaid() const { return status != Status::Incomplete; }
    bool IsComplete() const { return status == Status::Complete; }
};

/// Repairs that are bought one after another.
struct RepairChain {
    std::vector<Repair> Repairs;

    int Length() const { return Count(Repairs); }
    bool IsComplete() const;
    Repair* GetFirstUnpaid();
    int IndexOf(const Repair& repair) const;
};

struct Block {
    using Status = QuestBlockStatus;

    std::string ID;
    std::vector<RepairChain> Chains;
    /// How many repairs are offered at once; 0 means all.
    int TodoListSize = 0;
    Status status{};

    bool IsStarted() const { return status != Status::Clear; }
    bool IsFinished() const { return status == Status::Finished; }
};

class IMutableQuest {
public:
    virtual ~IMutableQuest() = default;
    /// Throws when the quest already has the block's id, or the id of one of its repairs.
    virtual void AddBlock(Block block) = 0;
};

/// One building quest in play. Its maps keep the order of the configuration, which saves and restores rely on.
class Quest final : public IMutableQuest {
public:
    using Status = QuestStatus;

    std::string ID;
    Status status{};

    explicit Quest(std::string id) : ID(std::move(id)) {}
    explicit Quest(const Core::Data::QuestData& data);
    Quest(Quest&&) = default;

    void AddBlock(Block block) override;

    const OrderedMap<std::string, Repair*>& Repairs() const { return _repairs; }
    const OrderedMap<std::string, Block*>& Blocks() const { return _blocks; }
    std::deque<Block>& BlockSequence() { return _blockSequence; }
    std::vector<std::string> CompleteRepairs() const;
    bool IsStarted() const { return status != Status::Clear; }
    bool IsFinished() const { return status == Status::Finished; }

    /// An id that the quest doesn't hold, as in an outdated save, is logged and changes nothing.
    void SetBlockStatus(const std::string& blockId, Block::Status newStatus);
    void SetRepairStatus(const std::string& repairId, Repair::Status newStatus);
    void SetHasBeenShowBefore(const std::string& repairId, bool newFlag);

private:
    std::deque<Block> _blockSequence;
    OrderedMap<std::string, Block*> _blocks;
    OrderedMap<std::string, Repair*> _repairs;
};

}
