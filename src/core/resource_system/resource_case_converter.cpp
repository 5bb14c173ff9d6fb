/*
 * Turns a resource case into at most one analytics entry through a fixed table; a type missing
 * there, such as Energy, gives an empty map.
 */
#include "core/resource_system/resource_case_converter.h"

namespace Pelagrin::Core::ResourceSystem {

OrderedMap<std::string, std::string> ResourceCaseConverter::ToDictionary(const ResourceCase& resourceCase) {
    using enum ResourceType;
    constexpr std::pair<ResourceType, const char*> Keys[] = {
        {Coins, "coins"},  {Bombs, "bombs"},   {Boomerangs, "boomerangs"}, {Gloves, "gloves"},
        {Shuffle, "fans"}, {Avatar, "avatar"}, {Puzzle, "puzzle"},         {FreeLives, "health"},
    };

    OrderedMap<std::string, std::string> entries;
    for (const auto& [type, key] : Keys) {
        // Avatars give their Meta id, the others their count: 50 Coins become "coins" with "50".
        if (type == resourceCase.ResourceType)
            entries[key] = type == Avatar ? resourceCase.Meta.value_or("") : std::to_string(resourceCase.Count);
    }
    return entries;
}

}
