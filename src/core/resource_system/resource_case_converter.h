#pragma once

#include "core/resource_system/resource_case.h"
#include "runtime/collections.h"

namespace Pelagrin::Core::ResourceSystem {

struct ResourceCaseConverter {
    /// A reward as analytics events name it: one entry, or none for a resource that they leave out.
    static OrderedMap<std::string, std::string> ToDictionary(const ResourceCase& resourceCase);
};

}
