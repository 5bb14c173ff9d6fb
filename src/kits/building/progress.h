#pragma once

#include "runtime/serialization.h"

namespace Vantrel::Building {

// A quest, a block and a repair each know theirs as `Status`.
ENUM(QuestStatus, Clear = 0, Started = 1, Finished = 2);
ENUM(QuestBlockStatus, Clear = 0, Started = 1, Finished = 2);
ENUM(RepairStatus, Incomplete = 0, Paid = 1, Complete = 2);

/// The saved progress of one quest.
struct Progress : virtual Object {
    struct Repair {
        std::string id;
        RepairStatus status{};
        bool hasBeenShowBefore = false;

        FIELDS(id, status, hasBeenShowBefore);
    };

    struct Block {
        std::string id;
        QuestBlockStatus status{};

        FIELDS(id, status);
    };

    std::optional<std::string> id;
    std::vector<Repair> repairs;
    /// Only those that are no longer `Clear`.
    std::vector<Block> blocks;
    /// The repair bought last.
    std::optional<std::string> LastRepairID;
    QuestStatus status{};

    /// Leaves out the id and the last repair: the clone is for another quest.
    Ref<Progress> Clone() const;

    FIELDS(id, repairs, blocks, LastRepairID, status);
};

/// The building progress of one story.
struct BuildingModeProgressData : virtual Object {
    OrderedMap<std::string, Ref<Progress>> QuestProgresses;
    /// The quest saved last.
    std::string CurrentQuestId;

    Ref<Progress> GetProgressById(const std::string& questId) const { return QuestProgresses.GetOrDefault(questId); }

    FIELDS(QuestProgresses, CurrentQuestId);
};

}

namespace Pelagrin {

/// Reads leniently: a list that is no array is empty, and a null text is empty text.
DECLARE_JSON_CONVERTER(Vantrel::Building::Progress);

}
