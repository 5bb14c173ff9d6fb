#include "core/utilities/version_comparer_utility.h"

#include "runtime/strings.h"

namespace Pelagrin::Core::Utilities {

namespace {

constexpr size_t ComparedNumbers = 3;

/// Empty when any of them is not a number.
std::vector<int> NumbersOf(std::string_view version) {
    std::vector<int> numbers;
    for (const std::string& text : Split(version, '.')) {
        const std::optional<int> number = ParseInt(text);
        if (!number)
            return {};
        numbers.push_back(*number);
    }
    return numbers;
}

}

VersionEquality VersionComparerUtility::Compare(std::string_view versionA, std::string_view versionB) {
    if (versionA == versionB)
        return VersionEquality::Equal;
    const std::vector<int> a = NumbersOf(versionA);
    const std::vector<int> b = NumbersOf(versionB);
    for (size_t index = 0; index < ComparedNumbers; ++index) {
        if (index >= a.size() || index >= b.size())
            return VersionEquality::Equal;
        if (a[index] != b[index])
            return a[index] > b[index] ? VersionEquality::Greater : VersionEquality::Smaller;
    }
    return VersionEquality::Smaller;
}

}
