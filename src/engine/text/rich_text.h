#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "runtime/math.h"

namespace Pelagrin {

/// A length that a tag gives as a share of what it would be otherwise, as a number of units, or as both.
struct RelativeLength {
    float Share = 1;
    float Units = 0;

    float Of(float normal) const { return Share * normal + Units; }
};

struct StyledCharacter {
    char32_t Character = 0;
    std::optional<Pelagrin::Color> Color;
    RelativeLength Size;
    RelativeLength LineHeight;
};

/// Understands <color=…>, <size=…>, <line-height=…> and <br>. Whatever else stands in angle brackets is plain text.
std::vector<StyledCharacter> ParseRichText(std::string_view text, bool readsTags = true);

}
