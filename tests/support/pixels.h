#pragma once

#include <string>

#include "engine/render/bitmap.h"
#include "engine/render/sprite.h"

/// Lets a test state a small picture as text.
namespace Pelagrin::Pixels {

inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};

/// A one-unit square with a texture of its own.
Sprite Solid(Color color);

/// Rows from the top, parted by spaces: R, G, B, Y, M, C, W, '.' for black and '?' for anything in between.
std::string Letters(const Bitmap& picture);

}
