/*
 * Cuts, compares and parses text, working on views and copying only into results. The number
 * parsers share one clean-up step and then demand that `from_chars` consumes everything that is
 * left. Replacing is splitting and joining again, so it inherits how splitting treats empty pieces
 * and an empty separator.
 */
#include "runtime/strings.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "runtime/utf8.h"

namespace Pelagrin {

namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view whiteSpace = " \t\n\v\f\r";
    // Blank text finds nothing and gets `npos`, which the minimum turns into the full length, so
    // everything is removed.
    text.remove_prefix(std::min(text.find_first_not_of(whiteSpace), text.size()));
    // On empty text the search gives `npos`, and adding 1 wraps it to 0, which yields an empty
    // view.
    return text.substr(0, text.find_last_not_of(whiteSpace) + 1);
}

std::string_view Unsigned(std::string_view text) {
    text = Trimmed(text);
    // `from_chars` takes a minus but no plus. "+-5" keeps its plus, so that it fails instead of
    // reading as -5.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    return text;
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    text = Unsigned(text);
    Number value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Stopping before the end rejects "12px"; empty text and a value out of range come back as an
    // error code.
    return result.ec == std::errc() && result.ptr == end ? std::optional(value) : std::nullopt;
}

bool IsDigit(char character) {
    return character >= '0' && character <= '9';
}

/// Of a decimal number that a double can't hold, whether it is too large rather than too small: whether its first
/// significant digit stands at or above the units.
bool IsBeyondOne(std::string_view number) {
    std::size_t at = number.starts_with('-') ? 1 : 0;
    // The power of ten of the first significant digit: 2 for "123", -3 for "0.001".
    int64_t place = 0;
    bool isSignificant = false;
    for (; at < number.size() && IsDigit(number[at]); ++at) {
        if (isSignificant)
            ++place;
        isSignificant = isSignificant || number[at] != '0';
    }
    if (at < number.size() && number[at] == '.') {
        for (++at; at < number.size() && IsDigit(number[at]); ++at) {
            if (!isSignificant)
                --place;
            isSignificant = isSignificant || number[at] != '0';
        }
    }
    // The cap is applied at each digit, so an exponent of any length can't overflow the sum below.
    int64_t exponent = 0;
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        ++at;
        const bool isNegative = at < number.size() && number[at] == '-';
        if (at < number.size() && (number[at] == '-' || number[at] == '+'))
            ++at;
        // Past a million the exponent decides alone.
        for (; at < number.size() && IsDigit(number[at]); ++at)
            exponent = std::min<int64_t>(exponent * 10 + (number[at] - '0'), 1'000'000'000);
        if (isNegative)
            exponent = -exponent;
    }
    // "0.001e400" gives -3 + 400 = 397, too large; "1e-400" gives -400, too small.
    return isSignificant && place + exponent >= 0;
}

}

std::vector<std::string> Split(std::string_view text, std::string_view separator, SplitOptions options) {
    std::vector<std::string> pieces;
    while (true) {
        // An empty separator would match at 0 for ever without shortening the text, so the whole
        // text becomes the one piece.
        const std::size_t end = separator.empty() ? text.npos : text.find(separator);
        if (const auto piece = text.substr(0, end); !piece.empty() || options == SplitOptions::KeepEmpty)
            pieces.emplace_back(piece);
        // Tested after the last piece is stored: with empty pieces kept, "a," gives "a" and "",
        // and empty text gives one empty piece.
        if (end == text.npos)
            return pieces;
        text.remove_prefix(end + separator.size());
    }
}

std::vector<std::string> Split(std::string_view text, char separator, SplitOptions options) {
    return Split(text, std::string_view(&separator, 1), options);
}

std::string Trim(std::string_view text) {
    return std::string(Trimmed(text));
}

bool IsBlank(std::string_view text) {
    return Trimmed(text).empty();
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // Empty pieces must be kept here: "a,,b" splits into "a", "" and "b", which "-" joins to
    // "a--b".
    return Join(to, Split(text, from));
}

std::string Excerpt(std::string_view text, int most) {
    // Text never has more characters than bytes, so this settles the common short case without
    // decoding.
    if (text.size() <= static_cast<std::size_t>(most))
        return std::string(text);
    std::size_t end = 0;
    for (int taken = 0; taken < most && end < text.size(); ++taken)
        Utf8::Next(text, end);
    // Reached by text that is long only in bytes, such as 150 two-byte letters against a limit of
    // 200.
    if (end == text.size())
        return std::string(text);
    // The loop stopped at its count, so exactly `most` characters were taken and only the rest
    // need counting.
    return Format("{0}… ({1:N0} characters)", text.substr(0, end), most + Utf8::Length(text.substr(end)));
}

bool ContainsText(std::string_view text, std::string_view part) {
    return text.find(part) != text.npos;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    const auto fold = [](char letter) { return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter; };
    return std::ranges::equal(a, b, {}, fold, fold);
}

std::optional<int> ParseInt(std::string_view text) {
    return ParseNumber<int>(text);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    return ParseNumber<std::int64_t>(text);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseNumber<float>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseNumber<double>(text);
}

std::optional<double> ParseNearestDouble(std::string_view text) {
    text = Unsigned(text);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A number out of range is still consumed to its end, so "1e999x" is rejected here like other
    // malformed text.
    if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range))
        return std::nullopt;
    if (error == std::errc())
        return value;
    // `from_chars` leaves `value` alone when out of range, so the side is read from the digits:
    // "-1e309" becomes the lowest double, "-1e-400" becomes -0.0.
    const double nearest = IsBeyondOne(text) ? std::numeric_limits<double>::max() : 0.0;
    return text.starts_with('-') ? -nearest : nearest;
}

}
