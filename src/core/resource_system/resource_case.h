#pragma once

#include "core/resource_system/resource_type.h"
#include "runtime/fields.h"

namespace Pelagrin::Core::ResourceSystem {

/// So much of one resource: the unit of every reward, price and grant.
struct ResourceCase {
    ResourceSystem::ResourceType ResourceType{};
    int Count = 0;
    /// For an avatar, its id.
    std::optional<std::string> Meta;

    bool operator==(const ResourceCase&) const = default;

    FIELDS(ResourceType, Count, Meta);
};

/// Cases that are granted together.
struct ResourceBundle {
    std::vector<ResourceCase> ResourceCases;

    bool operator==(const ResourceBundle&) const = default;

    FIELDS(ResourceCases);
};

}
