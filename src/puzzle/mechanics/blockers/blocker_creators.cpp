/*
 * Turns the tile guids in a level's options into the tiles that the field holds. Options that are
 * missing for the mechanic are logged and give an empty list, so SimpleBlockerCreator then places
 * nothing.
 */
#include "puzzle/mechanics/blockers/blocker_creators.h"

#include "core/logging/log.h"

namespace Mahjong::Mechanics {

ChipList BlockersCreatorBase::FindChips(const IField& field, const std::vector<CardGUID>& guids) {
    ChipList chips;
    for (const CardGUID& guid : guids) {
        if (const Handle<IChip> chip = field.GetChipByGuid(guid))
            chips.push_back(chip);
    }
    return chips;
}

ChipList BlockersCreatorBase::ListedChips(const IField& field, const MechanicsOptions& options) const {
    if (const GuidOptions* listed = options.GetOptions(_mechanicsType))
        return FindChips(field, listed->Guids());
    Log::Mahjong::Error("Can't get mechanics Guid's of type {0}", ToString(_mechanicsType));
    return {};
}

}
