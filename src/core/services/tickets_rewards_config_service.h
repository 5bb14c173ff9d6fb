#pragma once

#include "core/resource_system/resource_case.h"
#include "runtime/object.h"

namespace Pelagrin::Core::Services {

class ITicketsRewardsConfigService : public virtual Object {
public:
    /// What the tickets left at the end of a special story are exchanged for.
    virtual std::vector<ResourceSystem::ResourceCase> ConversionToResources(int ticketsCount) const = 0;
};

}
