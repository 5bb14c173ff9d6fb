/*
 * Turns interface pictures into entries of a draw list. `Draw` gathers sprite, rectangle,
 * placement and faded colour into one shape, leaves early when nothing would show, and then takes
 * just one path: sector, bar, tiles, nine-slice or plain sprite. A partial fill comes before
 * tiling and slicing, so those two matter only for a full picture.
 */
#include "engine/ui/graphic.h"

#include "engine/render/placement.h"
#include "engine/render/sprite_shapes.h"
#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"

namespace Pelagrin {

REGISTER_TYPE(Image, OPERATION(SetNativeSize));
REGISTER_TYPE(RawImage);

namespace {

// The smaller ratio wins, so the whole picture fits. A 200x100 picture in a 100x100 area becomes
// 100x50, and a pivot y of 0.5 leaves 25 below it.
Rect FitInside(const Rect& area, Vec2 size, Vec2 pivot) {
    const Vec2 fitted = size * std::min(area.Width / size.x, area.Height / size.y);
    const Vec2 corner = area.Min() + (area.Size() - fitted) * pivot;
    return Rect::FromMinMax(corner, corner + fitted);
}

/// A sliced bar keeps both its ends, and is only cut once they no longer fit.
void DrawBar(DrawList& list, SpriteShape shape, const Image& image, float amount) {
    const int axis = image.Fill == FillMethod::Horizontal ? 0 : 1;
    const bool startsHigh = image.FillReversed;
    const SpriteBorder& border = shape.Sprite.Border();
    const float ends =
        (axis == 0 ? border.Left + border.Right : border.Bottom + border.Top) * BorderScaleOf(shape, image.BorderScale);

    Vec2 corner = shape.Area.Min();
    Vec2 size = shape.Area.Size();
    const float filled = size[axis] * amount;
    // With borders the bar itself shrinks, but never below its two ends. At 200 long with ends of
    // 40, an amount of 0.1 fills 20: the bar stays 40 long and half of it is cut off below.
    // Without borders it keeps its full length and is only cut.
    const float length = ends > 0 ? std::min(std::max(filled, ends), size[axis]) : size[axis];
    corner[axis] += startsHigh ? size[axis] - length : 0;
    size[axis] = length;
    shape.Area = Rect::FromMinMax(corner, corner + size);

    Vec2 from(0);
    Vec2 to(1);
    (startsHigh ? from : to)[axis] = startsHigh ? 1 - filled / length : filled / length;
    DrawPart(list, shape, Rect::FromMinMax(from, to), image.BorderScale);
}

}

void Image::WhenCreated() {
    const Node& node = GetNode();
    // A zero size delta means an empty rectangle only where the anchors coincide; between spread
    // anchors it means filling the parent.
    if (node.SizeDelta() == Vec2(0) && node.AnchorMin() == node.AnchorMax()) {
        SetNativeSize();
    }
}

void Image::SetNativeSize() {
    if (Sprite) {
        GetNode().SetSize(Sprite.Size());
    }
}

Vec2 Image::PreferredSize(std::optional<float>) const {
    return Sprite.Size();
}

void Image::Draw(DrawList& list, const DrawContext& context) {
    const Node& node = GetNode();
    SpriteShape shape{Sprite ? Sprite : Sprite::White(), node.LocalRect(), PlacementOf(node),
                      Color.WithAlpha(Color.A * context.Alpha), Material};
    if (shape.Area.IsEmpty() || !list.IsVisible(shape.Placement.Bounds(shape.Area))) {
        return;
    }
    if (PreserveAspect && Sprite) {
        shape.Area = FitInside(shape.Area, Sprite.Size(), node.Pivot());
    }
    const float amount = Fill == FillMethod::None ? 1 : Clamp01(FillAmount);
    if (amount < 1 && Fill == FillMethod::Radial) {
        // A negative sweep runs clockwise from the top: an amount of 0.25 sweeps -90 degrees.
        DrawSector(list, shape, {0.5f, 0.5f}, 90, amount * (FillReversed ? 360.0f : -360.0f));
    } else if (amount < 1) {
        DrawBar(list, shape, *this, amount);
    } else if (Tiled) {
        DrawTiled(list, shape, BorderScale);
    } else if (!Sprite.Border().IsEmpty()) {
        DrawSliced(list, shape, BorderScale);
    } else {
        list.AddSprite(shape.Sprite, shape.Area, shape.Placement, shape.Color, Material);
    }
}

Vec2 RawImage::PreferredSize(std::optional<float>) const {
    return Texture ? Vec2(Texture->Width(), Texture->Height()) : Vec2(0);
}

void RawImage::Draw(DrawList& list, const DrawContext& context) {
    if (Texture && !Texture->DrawnPart.IsEmpty()) {
        const Sprite picture = Sprite::FromTexture(Texture);
        const Pelagrin::Color color = Color.WithAlpha(Color.A * context.Alpha);
        DrawPart(list, {picture, GetNode().LocalRect(), PlacementOf(GetNode()), color, Material}, Texture->DrawnPart);
    }
}

}
