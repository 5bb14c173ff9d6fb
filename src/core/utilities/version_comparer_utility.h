#pragma once

#include "runtime/enums.h"

namespace Pelagrin::Core::Utilities {

ENUM(VersionEquality, Smaller = 0, Equal = 1, Greater = 2);

struct VersionComparerUtility {
    /// How A stands to B, by their first three numbers. Versions that can't be compared are `Equal`; texts that differ
    /// only elsewhere are `Smaller`.
    static VersionEquality Compare(std::string_view versionA, std::string_view versionB);
    /// Whether the text is a version as the game writes its own: three numbers, such as "1.0.0".
    static bool IsVersion(std::string_view text);
};

}
