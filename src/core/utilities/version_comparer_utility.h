#pragma once

#include "runtime/enums.h"

namespace Pelagrin::Core::Utilities {

ENUM(VersionEquality, Smaller = 0, Equal = 1, Greater = 2);

struct VersionComparerUtility {
    /// How A stands to B, by their first three numbers. Versions that can't be compared are `Equal`; texts that differ
    /// only elsewhere are `Smaller`.
    static VersionEquality Compare(std::string_view versionA, std::string_view versionB);
};

}
