/*
 * Finds a tile's look by type name with a linear search, so the first of two equal names wins.
 */
#include "puzzle/api/chip_types.h"

#include "runtime/type_registry.h"

namespace Mahjong::API {

REGISTER_TYPE(ChipTypeSO);
REGISTER_TYPE(ChipsTypesCollection);

Ref<ChipTypeSO> ChipsTypesCollection::GetCardByName(std::string_view name) const {
    auto entry = std::ranges::find(Chips, name, &TypeMigrations::Type);
    return entry == Chips.end() ? nullptr : entry->ChipType;
}

}
