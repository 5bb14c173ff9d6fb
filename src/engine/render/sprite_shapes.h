#pragma once

#include "engine/render/draw_list.h"

namespace Pelagrin {

/// A sprite laid over a rectangle: what the shapes below have in common.
struct SpriteShape {
    const Pelagrin::Sprite& Sprite;
    Rect Area;
    Affine Placement;
    Pelagrin::Color Color;
    const Pelagrin::Material& Material;
};

/// The ends of a picture that is sliced only sideways follow the area's height instead, so that round caps stay round.
float BorderScaleOf(const SpriteShape& shape, float unitsPerPixel);

/// Keeps the borders at `unitsPerPixel` and stretches the rest. Borders shrink together, keeping their shape, when
/// the area is too small for them.
void DrawSliced(DrawList& list, const SpriteShape& shape, float unitsPerPixel, bool fillCentre = true);

/// Repeats the sprite from the bottom left corner.
void DrawTiled(DrawList& list, const SpriteShape& shape, float unitsPerPixel);

/// Repeats the picture beside its left and right sides for `reach` (in the area's units), mirrored in turn, so that
/// ground or sea that meets its sides runs on as it was drawn.
void DrawSideRuns(DrawList& list, const SpriteShape& shape, float reach);

/// Shows only `part` (from 0 to 1 on both axes) of the shape; sliced too when `unitsPerPixel` is above 0.
void DrawPart(DrawList& list, const SpriteShape& shape, const Rect& part, float unitsPerPixel = 0);

/// Shows the sector around `centre` (0 to 1) that starts at `startDegrees` and sweeps counter-clockwise, or
/// clockwise when `sweepDegrees` is negative.
void DrawSector(DrawList& list, const SpriteShape& shape, Vec2 centre, float startDegrees, float sweepDegrees);

}
