/*
 * Turns a pattern with numbered placeholders into text, and writes numbers in the formats that
 * those placeholders carry. FormatList walks the pattern and hands what stands between braces to
 * AppendPlaceholder, which lets the chosen FormatArgument append itself. Numbers come back through
 * the Detail functions to AppendNumber, where StyleOf reads the format into a NumberStyle and
 * AppendStyled lays out the digits.
 */
#include "runtime/format.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "runtime/strings.h"
#include "runtime/utf8.h"

namespace Pelagrin {

namespace {

// Bounds both the precision in a format and the width of a placeholder, so that no pattern can ask
// for endless padding.
constexpr int MaxWidth = 99;

struct NumberStyle {
    int WholeDigits = 1;
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool IsGrouped = false;
    bool IsPercentage = false;
};

// The format must not be empty: its first character is the letter, the rest the number. Where no
// number can be read the fallback counts, and 120 becomes 99.
int PrecisionOf(std::string_view format, int fallback) {
    return std::clamp(ParseInt(format.substr(1)).value_or(fallback), 0, MaxWidth);
}

// "#,##0.0#" gives one whole digit, grouping, at least one decimal and at most two.
NumberStyle PictureStyle(std::string_view picture) {
    const std::string_view whole = picture.substr(0, picture.find('.'));
    // Without a point, `whole` is the full picture; the minimum keeps the start inside it, as
    // substr throws beyond the end.
    const std::string_view decimals = picture.substr(std::min(whole.size() + 1, picture.size()));
    return {.WholeDigits = static_cast<int>(std::ranges::count(whole, '0')),
            .MinDecimals = static_cast<int>(std::ranges::count(decimals, '0')),
            .MaxDecimals = static_cast<int>(decimals.size()),
            .IsGrouped = ContainsText(whole, ",")};
}

/// Nothing when the number is to be written plainly.
std::optional<NumberStyle> StyleOf(std::string_view format) {
    if (format.empty())
        return std::nullopt;
    if (format.find_first_not_of("0#,.") == format.npos)
        return PictureStyle(format);
    const char32_t letter = Utf8::ToUpper(format[0]);
    if (letter == 'D')
        return NumberStyle{.WholeDigits = PrecisionOf(format, 1)};
    if (letter != 'F' && letter != 'N' && letter != 'P')
        return std::nullopt;
    const int decimals = PrecisionOf(format, 2);
    return NumberStyle{
        .MinDecimals = decimals, .MaxDecimals = decimals, .IsGrouped = letter != 'F', .IsPercentage = letter == 'P'};
}

// Works on one rounded whole number and puts the point in afterwards: 0.256 under P1 is scaled by
// 1000 to 256, split into "25" and "6", and written as "25.6%".
void AppendStyled(std::string& out, long double value, const NumberStyle& style) {
    // A long double holds every 64-bit integer exactly. Shown numbers round halves away from zero, as people do.
    const long double scale = std::pow(10.0L, style.MaxDecimals + (style.IsPercentage ? 2 : 0));
    const long double scaled = std::round(std::abs(value) * scale);
    // Padding with zeros leaves at least one digit before the decimals: 0.05 under F2 is scaled to
    // 5, padded to "005" and split into "0" and "05".
    const std::string digits = fmt::format("{:0{}.0f}", scaled, std::max(style.WholeDigits, 1) + style.MaxDecimals);

    std::string whole = digits.substr(0, digits.size() - style.MaxDecimals);
    std::string decimals = digits.substr(whole.size());
    while (std::ssize(decimals) > style.MinDecimals && decimals.back() == '0')
        decimals.pop_back();
    // Goes from right to left, so that a comma put in doesn't shift the places still to come:
    // 1234567 gets one at 4, then at 1.
    for (auto position = std::ssize(whole) - 3; style.IsGrouped && position > 0; position -= 3)
        whole.insert(position, 1, ',');

    // The sign depends on the rounded number too: -0.004 under F2 is "0.00", without a minus.
    out += fmt::format("{}{}{}{}{}", value < 0 && scaled > 0 ? "-" : "", whole, decimals.empty() ? "" : ".", decimals,
                       style.IsPercentage ? "%" : "");
}

template <typename Number>
void AppendNumber(std::string& out, Number value, std::string_view format) {
    if constexpr (std::integral<Number>) {
        if (format.starts_with('X') || format.starts_with('x')) {
            const std::string digits = fmt::format("{:0{}x}", value, PrecisionOf(format, 1));
            out += format[0] == 'X' ? Utf8::ToUpper(digits) : digits;
            return;
        }
    }
    // Infinity and NaN have no digits to lay out and are written plainly, whatever the format.
    if (const auto style = StyleOf(format); style && std::isfinite(value))
        AppendStyled(out, value, *style);
    else
        out += fmt::format("{}", value);
}

/// Takes what stands between the braces, and answers whether it was sound.
bool AppendPlaceholder(std::string& out, std::string_view placeholder, std::span<const FormatArgument> arguments) {
    // The head ends at the first colon, so the comma in a picture such as {0:#,##0} isn't taken
    // for the start of a width.
    const std::string_view head = placeholder.substr(0, placeholder.find(':'));
    const std::size_t comma = head.find(',');
    const auto index = ParseInt(head.substr(0, comma));
    const auto width = comma == head.npos ? 0 : ParseInt(head.substr(comma + 1));
    // These checks come before anything is appended: on false, `out` is as it was, and FormatList
    // can copy the placeholder as text.
    if (!index || *index < 0 || *index >= std::ssize(arguments) || !width || *width < -MaxWidth || *width > MaxWidth)
        return false;

    std::string text;
    arguments[*index].AppendTo(text, placeholder.substr(std::min(head.size() + 1, placeholder.size())));
    // A text longer than the width is not cut. With 42, {0,5} puts three spaces before it and
    // {0,-5} three after.
    const std::string padding(std::max(std::abs(*width) - Utf8::Length(text), 0), ' ');
    out += *width < 0 ? text + padding : padding + text;
    return true;
}

}

void Detail::AppendInteger(std::string& out, std::int64_t value, std::string_view format) {
    AppendNumber(out, value, format);
}

void Detail::AppendUnsigned(std::string& out, std::uint64_t value, std::string_view format) {
    AppendNumber(out, value, format);
}

// Float has its own overload because plain output takes the shortest digits for the type: 0.1f is
// "0.1", but widened to double it would be "0.10000000149011612".
void Detail::AppendReal(std::string& out, float value, std::string_view format) {
    AppendNumber(out, value, format);
}

void Detail::AppendReal(std::string& out, double value, std::string_view format) {
    AppendNumber(out, value, format);
}

std::string FormatList(std::string_view pattern, const FormatArgument* arguments, std::size_t count) {
    std::string text;
    while (!pattern.empty()) {
        const std::size_t close = pattern[0] == '{' ? pattern.find('}') : pattern.npos;
        if (pattern.starts_with("{{") || pattern.starts_with("}}")) {
            text += pattern[0];
            pattern.remove_prefix(2);
        } else if (close != pattern.npos && AppendPlaceholder(text, pattern.substr(1, close - 1), {arguments, count})) {
            pattern.remove_prefix(close + 1);
        } else {
            // Only one character is taken, so the rest of a faulty placeholder is read again as
            // ordinary text.
            text += pattern[0];
            pattern.remove_prefix(1);
        }
    }
    return text;
}

}
