#pragma once

#include "engine/render/renderer.h"

namespace Pelagrin {

/// A picture in the world, with its pivot on the node.
class SpriteRenderer : public Renderer {
public:
    Pelagrin::Sprite Sprite;
    /// In world units. With a size, the picture is stretched to it, or nine-sliced if it has a border.
    std::optional<Vec2> Size;
    bool FlipX = false;
    bool FlipY = false;
    /// In the node's units: how far the picture runs on beyond its left and right sides, mirrored in turn, so that the
    /// ground that meets the sides of a phone's screen also fills a wide window.
    float Reach = 0;

    Rect WorldBounds() const;
    void Draw(DrawList& list, const DrawContext& context) override;

    FIELDS_AFTER(Renderer, Sprite, Size, FlipX, FlipY, Reach);
};

}
