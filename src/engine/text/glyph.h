#pragma once

#include "engine/render/draw_data.h"

namespace Pelagrin {

class Typeface;

/// A character's shape in one font. Lengths are in ems, with y up from the baseline.
struct Glyph {
    static constexpr float PixelsPerEm = 64;
    /// How far around `Bounds` the distance field goes: the limit of weight, outline and shadow together.
    static constexpr float Reach = DistanceFieldRange / 2 / PixelsPerEm;

    float Advance = 0;
    /// Empty for a space.
    Rect Bounds;
    /// What the font adds to every side of a stroke.
    float Weight = 0;
    const Texture* Page = nullptr;
    /// Where `Bounds` lies on the page.
    Rect Uv;

    /// Takes a place in the atlas. The pixels are made only when the page is really drawn.
    static Glyph Load(const Typeface& typeface, unsigned index, float weight);
};

}
