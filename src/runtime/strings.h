#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/format.h"

namespace Pelagrin {

enum class SplitOptions { KeepEmpty, RemoveEmpty };

std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               SplitOptions options = SplitOptions::KeepEmpty);
std::vector<std::string> Split(std::string_view text, char separator, SplitOptions options = SplitOptions::KeepEmpty);

/// Items are written as Format writes them.
template <typename Range>
std::string Join(std::string_view separator, const Range& items) {
    std::string text;
    std::string_view before;
    for (const auto& item : items) {
        text += before;
        Detail::AppendValue(text, item, {});
        before = separator;
    }
    return text;
}

std::string Trim(std::string_view text);
/// Empty, or only white space.
bool IsBlank(std::string_view text);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
bool ContainsText(std::string_view text, std::string_view part);
/// For names and keys: only ASCII letters are folded.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// What a log line quotes of a value that may be any length: the value when it is short, else its first `most`
/// characters and its length, so that one bad value can't fill a log.
std::string Excerpt(std::string_view text, int most = 200);

/// The whole text must be the number, apart from white space around it and a leading '+'.
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
/// As `ParseDouble`, but a number beyond what a double holds (1e309, or a thousand digits) is the nearest double: the
/// largest one, or 0 for one too small. So a damaged save reads as the nearest value rather than as nothing.
std::optional<double> ParseNearestDouble(std::string_view text);

}
