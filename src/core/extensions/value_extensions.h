#pragma once

#include "runtime/cancellation.h"
#include "runtime/collections.h"
#include "runtime/math.h"

namespace Pelagrin {
struct RegisteredType;
}

namespace Pelagrin::Core::Extensions {

inline namespace CollectionExtensions {

template <class Range>
bool IsNullOrEmpty(const Range& range) {
    return range.empty();
}

template <class Range>
bool IsNullOrEmpty(const std::optional<Range>& range) {
    return !range || range->empty();
}

/// Adds the entries whose keys the target lacks.
template <class Map>
void AddRange(Map& target, const Map& other) {
    for (const auto& [key, value] : other)
        target.emplace(key, value);
}

}

inline namespace ColorsExtensions {

/// Reads RRGGBB, after an optional '#', as an opaque colour. Anything shorter, or not hexadecimal, is transparent
/// black.
Color ConvertHexToRgb(std::string_view hex);
int HexadecimalToDecimal(std::string_view hex);

}

inline namespace NumberExtensions {

inline double AbsoluteValue(double number) {
    return std::abs(number);
}

/// Rounds towards zero.
inline int IntegerValue(double number) {
    return RoundToInt(std::trunc(number));
}

}

inline namespace CancellationTokenSourceExtensions {

/// Cancels the source, if there is one, and drops it. Failures of its callbacks are not passed on.
void CancelAndDisposeSafe(std::optional<CancellationSource>& source);

}

inline namespace TypePickerExtension {

/// The registered class that content names; null for empty text or an unknown name.
const RegisteredType* ToType(std::string_view typeName);

}

}
