/*
 * Keeps the stage's tiles as a list of handles that can be rebuilt from the scene, saved as level
 * data or destroyed. A handle may outlive its tile, so lookups, saving and the filters skip empty
 * ones. The filters return new lists in the field's order, which a caller can walk while the field
 * changes.
 */
#include "puzzle/field/field.h"

namespace Mahjong::Field {

namespace {

template <class Predicate>
ChipList Where(IField& field, Predicate matches) {
    ChipList chips;
    for (const Handle<IChip>& chip : field.Chips()) {
        if (chip && matches(*chip))
            chips.push_back(chip);
    }
    return chips;
}

}

Ref<FieldInstance> FieldInstance::FindExisting(Node& root) {
    return Make<FieldInstance>(&root, root.GetComponentsInChildren<IChip>());
}

Handle<IChip> FieldInstance::GetChipByGuid(const CardGUID& guid) const {
    // If two tiles share a guid, the first in the list wins, and a covering pass may change which
    // one that is.
    for (const Handle<IChip>& chip : _chips) {
        if (chip && chip->Guid.Same(guid))
            return chip;
    }
    return nullptr;
}

LevelData FieldInstance::Save() const {
    LevelData data;
    for (const Handle<IChip>& chip : _chips) {
        if (chip)
            data.chipsLocations.push_back({chip->Position(), chip->Layer(), chip->AssignedType(), chip->Guid});
    }
    return data;
}

void FieldInstance::Resync() {
    // Without a root the list becomes empty and keeps no old tiles.
    _chips = _root ? _root->GetComponentsInChildren<IChip>() : ChipList();
}

void FieldInstance::DestroyAll(bool destroyQuiet) {
    Resync();
    if (!destroyQuiet) {
        // Walks a copy, because a tile's end may remove it from the live list.
        for (const Handle<IChip>& chip : ChipList(_chips))
            chip->DestroyCard();
        return;
    }
    // The list is emptied before the first tile goes, so code that runs during the destruction
    // finds no dying tiles in it.
    for (const Handle<IChip>& chip : std::exchange(_chips, {}))
        if (chip)
            chip->Root().DestroyNow();
}

void FieldInstance::Dispose() {
    // Works from the list without `Resync`, so it also reaches listed tiles that are no longer
    // under the root.
    for (const Handle<IChip>& chip : ChipList(_chips)) {
        if (NotNull(chip))
            chip->DestroyCard();
    }
}

inline namespace FieldUtils {

ChipList GetChipsOnLayer(IField& field, int layer) {
    return Where(field, [layer](IChip& chip) { return chip.Layer() == layer; });
}

ChipList GetFreeChipsOnLayer(IField& field, int layer) {
    return Where(field, [layer](IChip& chip) { return chip.Layer() == layer && chip.Type.empty(); });
}

ChipList GetFieldChips(IField& field) {
    return Where(field, [](IChip& chip) { return chip.OnField(); });
}

ChipList GetNonFieldChips(IField& field) {
    return Where(field, [](IChip& chip) { return !chip.OnField(); });
}

}

}
