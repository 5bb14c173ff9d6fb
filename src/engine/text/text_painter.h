#pragma once

#include <limits>
#include <optional>

#include "engine/render/affine.h"

namespace Pelagrin {

class DrawList;
struct TextLayout;

/// What surrounds the letters. Lengths are in ems, so a look suits every size; outline, dilation and softness together
/// can reach about 0.22.
struct FontMaterial {
    float OutlineWidth = 0;
    Color OutlineColor = Color::Black;
    Color ShadowColor = Color::Clear;
    Vec2 ShadowOffset{0, -0.06f};
    /// How much wider than the outlined letters the shadow is.
    float ShadowDilate = 0;
    float ShadowSoftness = 0;

    bool operator==(const FontMaterial&) const = default;
};

/// Colours that multiply the face from the top of a line's capitals to its baseline.
struct TextGradient {
    Color Top;
    Color Bottom;

    bool operator==(const TextGradient&) const = default;
};

struct TextPaint {
    /// Its alpha also fades the outline and the shadow.
    Pelagrin::Color Color;
    FontMaterial Material;
    std::optional<TextGradient> Gradient;
    /// Counts spaces too.
    int MaxVisibleCharacters = std::numeric_limits<int>::max();
};

void DrawText(DrawList& list, const TextLayout& layout, const Affine& placement, const TextPaint& paint);

}
