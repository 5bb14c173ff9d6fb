/*
 * Orders dotted version texts by number, not by character. Both are split into ints and compared
 * from the left, up to the third number, and the first difference decides. A separate test accepts
 * only texts of exactly three short groups of digits.
 */
#include "core/utilities/version_comparer_utility.h"

#include "runtime/strings.h"

namespace Pelagrin::Core::Utilities {

namespace {

constexpr size_t ComparedNumbers = 3;
/// Leaves every number room in an int.
constexpr size_t MostDigits = 9;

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
        // A text that did not parse has no numbers and ends here at the first index; "1.2" against
        // "1.2.5" ends here at the third.
        if (index >= a.size() || index >= b.size())
            return VersionEquality::Equal;
        // "1.10.0" is greater than "1.9.0" because 10 exceeds 9, although as text it would sort
        // lower.
        if (a[index] != b[index])
            return a[index] > b[index] ? VersionEquality::Greater : VersionEquality::Smaller;
    }
    return VersionEquality::Smaller;
}

bool VersionComparerUtility::IsVersion(std::string_view text) {
    const std::vector<std::string> numbers = Split(text, '.');
    return numbers.size() == ComparedNumbers && std::ranges::all_of(numbers, [](const std::string& number) {
               // The test of each character keeps out signs and spaces, so "1.-2.0" is refused.
               return !number.empty() && number.size() <= MostDigits &&
                      std::ranges::all_of(number, [](char digit) { return digit >= '0' && digit <= '9'; });
           });
}

}
