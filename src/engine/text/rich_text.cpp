/*
 * Turns text with tags into a flat list of characters, each with the colour, size and line height
 * in force at its place. The parser walks the text once and keeps a separate stack of open values
 * for each kind of tag. Tags of different kinds may therefore overlap without being nested. A tag
 * that cannot be applied is added to the list as ordinary characters.
 */
#include "engine/text/rich_text.h"

#include <charconv>

#include "runtime/utf8.h"

namespace Pelagrin {

namespace {

std::optional<Color> ParseColor(std::string_view value) {
    static constexpr std::pair<std::string_view, std::string_view> Named[] = {
        {"white", "FFFFFF"}, {"black", "000000"},  {"red", "F0403C"},    {"green", "4CC23A"},
        {"blue", "2F8FEA"},  {"yellow", "FFDA3C"}, {"orange", "FF8C1A"}, {"purple", "A04CE0"},
    };
    for (const auto& [name, hex] : Named) {
        if (value == name) {
            return Color::FromHex(hex);
        }
    }
    return Color::TryFromHex(value);
}

/// "70%", "48", "+4" or "-4".
std::optional<RelativeLength> ParseLength(std::string_view value) {
    const bool isOffset = value.starts_with('+') || value.starts_with('-');
    // The number parser accepts a leading minus but not a plus, so only the plus is removed.
    value.remove_prefix(value.starts_with('+') ? 1 : 0);
    float number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    const std::string_view unit = value.substr(end - value.data());
    // Words such as "inf" parse as numbers, hence the test for a finite one.
    if (error != std::errc() || !std::isfinite(number) || (!unit.empty() && unit != "%")) {
        return std::nullopt;
    }
    // For a normal size of 48, "70%" gives 33.6, "48" gives 48, "+4" gives 52 and "-4" gives 44.
    return unit == "%" ? RelativeLength{number / 100, 0} : RelativeLength{isOffset ? 1.0f : 0.0f, number};
}

/// The values of one kind of tag that are open, innermost last.
template <typename T>
class OpenTags {
public:
    bool Apply(bool closes, const std::optional<T>& value) {
        if (closes && !_values.empty()) {
            _values.pop_back();
        } else if (!closes && value) {
            _values.push_back(*value);
        }
        // A closing tag is always accepted, even with nothing open, and so never shows up as text.
        // An opening tag needs a valid value.
        return closes || value;
    }

    std::optional<T> Current() const { return _values.empty() ? std::nullopt : std::optional(_values.back()); }

private:
    std::vector<T> _values;
};

class Parser {
public:
    void Add(char32_t character) {
        Characters.push_back({character, _colors.Current(), _sizes.Current().value_or(RelativeLength{}),
                              _lineHeights.Current().value_or(RelativeLength{})});
    }

    /// False when `tag`, the text between the brackets, means nothing.
    bool ApplyTag(std::string_view tag) {
        if (tag == "br") {
            Add(U'\n');
            return true;
        }
        const bool closes = tag.starts_with('/');
        tag.remove_prefix(closes ? 1 : 0);
        const std::string_view name = tag.substr(0, tag.find('='));
        // A tag without an equals sign gets an empty value; the minimum keeps the start within the
        // tag, as a start past its end would throw.
        const std::string_view value = tag.substr(std::min(name.size() + 1, tag.size()));
        return (name == "color" && _colors.Apply(closes, ParseColor(value))) ||
               (name == "size" && _sizes.Apply(closes, ParseLength(value))) ||
               (name == "line-height" && _lineHeights.Apply(closes, ParseLength(value)));
    }

    std::vector<StyledCharacter> Characters;

private:
    OpenTags<Color> _colors;
    OpenTags<RelativeLength> _sizes;
    OpenTags<RelativeLength> _lineHeights;
};

}

std::vector<StyledCharacter> ParseRichText(std::string_view text, bool readsTags) {
    Parser parser;
    for (size_t offset = 0; offset < text.size();) {
        const size_t tagEnd = readsTags && text[offset] == '<' ? text.find('>', offset) : text.npos;
        if (tagEnd != text.npos && parser.ApplyTag(text.substr(offset + 1, tagEnd - offset - 1))) {
            offset = tagEnd + 1;
        } else {
            // Only the bracket itself becomes text here, and reading goes on right after it. In "a
            // < b <br>" the first bracket finds the last ">", means nothing as a tag and stays,
            // while the break is still recognised.
            parser.Add(Utf8::Next(text, offset));
        }
    }
    // A member of a local object is not moved by itself on return, so without the move the list
    // would be copied.
    return std::move(parser.Characters);
}

}
