#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/math.h"

namespace Pelagrin {

class Font;
struct Glyph;

enum class LetterCase { AsWritten, Upper, Lower };

/// Everything but the box that decides where the characters of a text go.
struct TextFormat {
    /// Null means the default font.
    Pelagrin::Font* Font = nullptr;
    /// The height of an em, in the units of the box.
    float Size = 36;
    /// Uses the largest size from `MinSize` to `MaxSize` at which the text fits the box.
    bool AutoSize = false;
    float MinSize = 12;
    float MaxSize = 72;
    bool Wraps = true;
    /// Ends a text that doesn't fit with an ellipsis, instead of letting it stick out.
    bool Truncates = false;
    bool ReadsTags = true;
    LetterCase Case = LetterCase::AsWritten;
    /// From (0, 0) for bottom left to (1, 1) for top right.
    Vec2 Alignment{0.5f, 0.5f};
    /// A factor on the normal distance between lines.
    float LineSpacing = 1;
    /// Extra room between characters, in ems.
    float CharacterSpacing = 0;

    bool operator==(const TextFormat&) const = default;
};

struct PlacedCharacter {
    char32_t Character = 0;
    /// Null for spaces and line breaks.
    const Pelagrin::Glyph* Glyph = nullptr;
    /// Bottom left, top left, top right, bottom right. Code may move them.
    std::array<Vec3, 4> Corners;
    /// Where the character starts on its baseline, and how far the next one is.
    Vec2 Origin;
    float Advance = 0;
    float Size = 0;
    int Line = 0;
    /// From a colour tag.
    std::optional<Pelagrin::Color> Color;

    bool IsVisible() const { return Glyph != nullptr; }
};

struct TextLayout {
    /// One for each character outside tags, in the order of the text.
    std::vector<PlacedCharacter> Characters;
    /// Around all lines.
    Rect Bounds;
    /// The size used, which auto-size chooses.
    float FontSize = 0;
    int LineCount = 0;
    /// The text sticks out of its box, or was cut short.
    bool Overflows = false;
};

/// An axis on which the box has no extent sets no limit.
TextLayout LayOutText(std::string_view text, const TextFormat& format, const Rect& box);

/// The room that the text would like, at its largest size, when it may be `width` wide (without: on unbroken lines).
Vec2 MeasureText(std::string_view text, const TextFormat& format, std::optional<float> width = std::nullopt);

}
