/*
 * Turns text into colours, numbers and registered types, and ends cancellation sources.
 */
#include "core/extensions/value_extensions.h"

#include <charconv>

#include "runtime/task.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Core::Extensions {

Color ColorsExtensions::ConvertHexToRgb(std::string_view hex) {
    constexpr size_t digitCount = 6;
    // Digits after the sixth are cut off, so "#FF8800CC" reads as FF8800.
    const std::string_view digits = hex.substr(hex.starts_with('#') ? 1 : 0, digitCount);
    return digits.size() == digitCount ? Color::TryFromHex(digits).value_or(Color::Clear) : Color::Clear;
}

int ColorsExtensions::HexadecimalToDecimal(std::string_view hex) {
    uint64_t value = 0;
    // Reading stops at the first character that is no hexadecimal digit, and the value stays 0 if
    // there is none before it: "1F" gives 31, "#1F" gives 0.
    std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    return static_cast<int>(value);
}

void CancellationTokenSourceExtensions::CancelAndDisposeSafe(std::optional<CancellationSource>& source) {
    // The source is emptied before the cancel, so a callback that looks at it finds none.
    if (const auto dropped = std::exchange(source, std::nullopt))
        RunGuarded([&] { dropped->Cancel(); });
}

const RegisteredType* TypePickerExtension::ToType(std::string_view typeName) {
    return typeName.empty() ? nullptr : TypeRegistry::Find(typeName);
}

}
