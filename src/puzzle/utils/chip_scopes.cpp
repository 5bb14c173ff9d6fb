/*
 * Switches a list of tiles off on construction and back on at disposal. The list is fixed at the
 * start, so later tiles are not affected.
 */
#include "puzzle/utils/chip_scopes.h"

namespace Mahjong::Utils {

namespace {

ChipList Tappable(ChipList chips, const std::function<bool(IChip&)>& predicate) {
    std::erase_if(chips, [&](const Handle<IChip>& chip) {
        // Tiles already off are left out, so an inner scope's end cannot free what an outer one
        // holds.
        return !chip || !chip->Interactable() || (predicate && !predicate(*chip));
    });
    return chips;
}

}

ChipsNoInteractableScope::ChipsNoInteractableScope(Borrowed<IField> field, const std::function<bool(IChip&)>& predicate)
    : ChipsNoInteractableScope(Tappable(field->Chips(), predicate)) {}

ChipsNoInteractableScope::ChipsNoInteractableScope(ChipList chips) : _chips(std::move(chips)) {
    for (const Handle<IChip>& chip : _chips)
        chip->SetInteractable(false);
}

void ChipsNoInteractableScope::Dispose() {
    // Emptying the list first makes a second `Dispose` harmless.
    for (const Handle<IChip>& chip : std::exchange(_chips, {})) {
        if (chip)
            chip->SetInteractable(true);
    }
}

}
