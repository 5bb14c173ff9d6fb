#include "runtime/strings.h"

#include <algorithm>
#include <charconv>

#include "runtime/utf8.h"

namespace Pelagrin {

namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view whiteSpace = " \t\n\v\f\r";
    text.remove_prefix(std::min(text.find_first_not_of(whiteSpace), text.size()));
    return text.substr(0, text.find_last_not_of(whiteSpace) + 1);
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    text = Trimmed(text);
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    Number value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end ? std::optional(value) : std::nullopt;
}

}

std::vector<std::string> Split(std::string_view text, std::string_view separator, SplitOptions options) {
    std::vector<std::string> pieces;
    while (true) {
        const std::size_t end = separator.empty() ? text.npos : text.find(separator);
        if (const auto piece = text.substr(0, end); !piece.empty() || options == SplitOptions::KeepEmpty)
            pieces.emplace_back(piece);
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
    return Join(to, Split(text, from));
}

std::string Excerpt(std::string_view text, int most) {
    if (text.size() <= static_cast<std::size_t>(most))
        return std::string(text);
    std::size_t end = 0;
    for (int taken = 0; taken < most && end < text.size(); ++taken)
        Utf8::Next(text, end);
    if (end == text.size())
        return std::string(text);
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

}
