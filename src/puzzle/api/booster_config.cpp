/*
 * Finds a booster's store entry by a linear search, so the first of two entries for one type wins.
 */
#include "puzzle/api/booster_config.h"

#include "runtime/type_registry.h"

namespace Mahjong::API {

REGISTER_TYPE(BoosterCollectionConfig);

const BoosterConfig* BoosterCollectionConfig::Get(BoosterType boosterType) const {
    auto config = std::ranges::find(_boosterConfigs, boosterType, &BoosterConfig::BoosterType);
    return config == _boosterConfigs.end() ? nullptr : &*config;
}

}
