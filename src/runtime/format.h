#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/date_time.h"

namespace Pelagrin {

namespace Detail {

/// Each appends a value in the format that follows the colon of its placeholder.
void AppendInteger(std::string& out, std::int64_t value, std::string_view format);
void AppendUnsigned(std::string& out, std::uint64_t value, std::string_view format);
void AppendReal(std::string& out, float value, std::string_view format);
void AppendReal(std::string& out, double value, std::string_view format);

template <typename T>
void AppendValue(std::string& out, const T& value, std::string_view format) {
    if constexpr (std::same_as<T, bool>)
        out += value ? "True" : "False";
    else if constexpr (std::same_as<T, char> || std::convertible_to<const T&, std::string_view>)
        out += value;
    else if constexpr (std::unsigned_integral<T>)
        AppendUnsigned(out, value, format);
    else if constexpr (std::integral<T>)
        AppendInteger(out, value, format);
    else if constexpr (std::floating_point<T>)
        AppendReal(out, value, format);
    else if constexpr (requires { value.ToString(format); })
        out += value.ToString(format);
    else if constexpr (requires { value.ToString(); })
        out += value.ToString();
    else if constexpr (requires { ToString(value); })
        out += ToString(value);
    else if constexpr (std::is_enum_v<T>)
        AppendInteger(out, static_cast<std::int64_t>(value), format);
    else if constexpr (requires { value.what(); })
        out += value.what();
    else if constexpr (requires { value.has_value(); }) {
        if (value)
            AppendValue(out, *value, format);
    } else
        static_assert(sizeof(T) == 0, "Give this type a ToString to format it");
}

}

/// Refers to one argument of Format for the length of the call.
class FormatArgument {
public:
    template <typename T>
    FormatArgument(const T& value) : _value(&value), _append(&Append<T>) {}

    void AppendTo(std::string& out, std::string_view format) const { _append(out, _value, format); }

private:
    template <typename T>
    static void Append(std::string& out, const void* value, std::string_view format) {
        Detail::AppendValue(out, *static_cast<const T*>(value), format);
    }

    const void* _value;
    void (*_append)(std::string&, const void*, std::string_view);
};

std::string FormatList(std::string_view pattern, const FormatArgument* arguments, std::size_t count);

/// Fills placeholders of the form {index[,width][:format]}; "{{" and "}}" are braces. Numbers take D2, N0, F1, P0, X2
/// or a picture such as 00 or 0.##. Patterns come from translations, so a faulty placeholder is left as it stands.
template <typename... Arguments>
std::string Format(std::string_view pattern, const Arguments&... arguments) {
    const std::initializer_list<FormatArgument> list{FormatArgument(arguments)...};
    return FormatList(pattern, list.begin(), list.size());
}

/// One value as Format would write it: FormatValue(1234, "N0") is "1,234".
template <typename T>
std::string FormatValue(const T& value, std::string_view format = {}) {
    std::string text;
    Detail::AppendValue(text, value, format);
    return text;
}

}
