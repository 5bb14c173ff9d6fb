/*
 * Looks up, by mechanic, which tiles a counter takes and which pools hold its views, from pair
 * lists that are registered as fields.
 */
#include "puzzle/mechanics/slots/slots_configs.h"

#include "runtime/type_registry.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(CollectFilterConfig);
REGISTER_TYPE(SlotsMechanicsViewConfig);

// The first match wins. A mechanic without an entry gets an empty filter, which accepts every
// tile.
CollectFilter CollectFilterConfig::Get(CollectMechanics mechanic) const {
    const auto found = std::ranges::find(_pairs, mechanic, &Pair::Mechanics);
    return found == _pairs.end() ? CollectFilter() : found->Filter;
}

SlotsMechanicsViewConfig::PoolKeys SlotsMechanicsViewConfig::ToMap(const std::vector<Pair>& pairs) {
    PoolKeys keys;
    for (const auto& [mechanic, key] : pairs) {
        if (keys.contains(mechanic))
            throw std::invalid_argument("The slot mechanic " + ToString(mechanic) + " is listed twice.");
        keys.Set(mechanic, key);
    }
    return keys;
}

}
