#pragma once

#include <span>

#include "engine/render/bitmap.h"

namespace Pelagrin {

/// A piece of a closed outline, in pixels from the top left.
struct OutlineSegment {
    float FromX, FromY, ToX, ToY;
};

/// The exact distance to the outline, as one channel: half on it, rising inwards and falling outwards by the whole
/// scale in `range` pixels.
Bitmap MakeDistanceField(std::span<const OutlineSegment> outline, int width, int height, float range);

}
