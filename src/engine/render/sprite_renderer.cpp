/*
 * Draws a sprite in the world at its node. The area is laid out around the pivot in the node's
 * units, and the placement then carries it into the world, mirrored where a flip is set. Bounds
 * and drawing share the helpers for both.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/render/placement.h"
#include "engine/render/sprite_shapes.h"

namespace Pelagrin {

REGISTER_TYPE(SpriteRenderer);

namespace {

Rect AreaOf(const SpriteRenderer& renderer) {
    if (!renderer.Size) {
        return renderer.Sprite.Bounds();
    }
    // With a pivot of (0.5, 0.5), a size of (4, 2) runs from (-2, -1) to (2, 1).
    const Vec2 corner = -renderer.Sprite.Pivot() * *renderer.Size;
    return Rect::FromMinMax(corner, corner + *renderer.Size);
}

Affine FlippedPlacementOf(const SpriteRenderer& renderer) {
    Affine placement = PlacementOf(renderer.GetNode());
    // Negating an axis mirrors about the node's origin, where the pivot lies, so the pivot stays
    // in place.
    if (renderer.FlipX) {
        placement.XAxis = -placement.XAxis;
    }
    if (renderer.FlipY) {
        placement.YAxis = -placement.YAxis;
    }
    return placement;
}

}

Rect SpriteRenderer::WorldBounds() const {
    const Rect area = AreaOf(*this);
    // A negative reach draws no runs, so it mustn't shrink the bounds.
    const Vec2 reach{std::max(Reach, 0.0f), 0};
    return FlippedPlacementOf(*this).Bounds(Rect::FromMinMax(area.Min() - reach, area.Max() + reach));
}

void SpriteRenderer::Draw(DrawList& list, const DrawContext& context) {
    const SpriteShape shape{Sprite, AreaOf(*this), FlippedPlacementOf(*this), Color.WithAlpha(Color.A * context.Alpha),
                            Material};
    if (Size && !Sprite.Border().IsEmpty()) {
        DrawSliced(list, shape, 1 / Sprite.PixelsPerUnit());
    } else {
        list.AddSprite(Sprite, shape.Area, shape.Placement, shape.Color, Material);
    }
    if (Reach > 0) {
        DrawSideRuns(list, shape, Reach);
    }
}

}
