#pragma once

#include "engine/scene/template.h"

namespace Pelagrin::Core::PoolSystem {

/// Di has the local container fill the instance's dependencies; Plain leaves them to whoever rents it.
ENUM(FactoryTypes, Plain, Di);

struct PoolObjectData {
    /// What the pool hands out: a class or interface of a component on the template's root, or "Node".
    std::string Type;
    Pelagrin::Template Template;
    std::string Id;
    /// How many are made ahead of use.
    int Count = 0;
    Core::PoolSystem::FactoryTypes FactoryTypes = FactoryTypes::Plain;
    std::string Behavior = "PoolBehavior";

    FIELDS(Type, Template, Id, Count, FactoryTypes, Behavior);
};

/// Each feature lists its pools in an asset of this type; all of them are found at start-up.
class PoolSystemConfig : public virtual Object {
public:
    std::vector<PoolObjectData> ObjectConfigs;

    FIELDS(ObjectConfigs);
};

}
