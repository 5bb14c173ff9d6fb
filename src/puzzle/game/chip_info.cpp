/*
 * Fills and refreshes the snapshots that describe tiles in the row and in triplets.
 */
#include "puzzle/game/chip_info.h"

namespace Mahjong::Game {

ChipInfo::ChipInfo(Handle<IChip> chip, std::optional<int> index) : Chip(std::move(chip)), Index(index) {
    Update();
}

ChipInfo::ChipInfo(Handle<IChip> chip, int index, Vec3 slotPosition) : ChipInfo(std::move(chip), index) {
    // A later Update replaces this layer with the tile's own, but keeps the slot position and the
    // index.
    SlotPosition = slotPosition;
    Layer = 0;
}

void ChipInfo::Update() {
    // The last values read stay in place.
    if (!Chip)
        return;
    Type = Chip->Type;
    ProxyType = Chip->ProxyType;
    Position = Vec3(Chip->Position(), 0);
    Overlapped = Chip->Overlap();
    Layer = Chip->Layer();
}

bool ChipTriplet::HasCoherentType() const {
    return TypeOf(A().Chip) == TypeOf(B().Chip) && TypeOf(B().Chip) == TypeOf(C().Chip);
}

void ChipTriplet::Update() {
    for (ChipInfo& item : Items)
        item.Update();
}

}
