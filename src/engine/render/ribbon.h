#pragma once

#include "engine/render/draw_list.h"

namespace Pelagrin {

struct RibbonPoint {
    Vec2 Position;
    float Width = 0;
    Pelagrin::Color Color;
};

/// A band through the points, with the sprite stretched along it from left to right. Plain colour without a sprite.
void DrawRibbon(DrawList& list, std::span<const RibbonPoint> points, const Sprite& sprite, const Material& material);

}
