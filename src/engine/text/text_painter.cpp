#include "engine/text/text_painter.h"

#include "engine/text/glyph.h"
#include "engine/text/text_layout.h"

namespace Pelagrin {

namespace {

constexpr float CapitalHeight = 0.78f;
constexpr float FieldPerEm = Glyph::PixelsPerEm / DistanceFieldRange;
/// Room for the smoothed edge, which in small text is a good part of an em.
constexpr float EdgeRoom = 0.07f;

/// Shadows, outlines and faces are each drawn for the whole text, so that no outline covers a neighbouring letter.
struct Layer {
    Color Top;
    Color Bottom;
    float Dilate = 0;
    float Softness = 0;
    Vec2 Offset;
};

void DrawCharacter(DrawList& list, const PlacedCharacter& character, const Affine& placement, const Layer& layer) {
    const Glyph& glyph = *character.Glyph;
    const float dilate = std::min(glyph.Weight + layer.Dilate, Glyph::Reach - layer.Softness / 2 - 0.02f);
    const float margin = std::min(dilate + layer.Softness / 2 + EdgeRoom, Glyph::Reach);

    // The corners enclose the bare shape and may have been moved, so the quad grows along their own edges.
    const auto& corners = character.Corners;
    const auto vertexAt = [&](float x, float y) {
        const auto coordinate = [&](int axis) {
            return LerpUnclamped(LerpUnclamped(corners[0][axis], corners[3][axis], x),
                                 LerpUnclamped(corners[1][axis], corners[2][axis], x), y) +
                   layer.Offset[axis] * character.Size;
        };
        const float height = (glyph.Bounds.Y + glyph.Bounds.Height * y) / CapitalHeight;
        return Vertex{placement.Point({coordinate(0), coordinate(1)}),
                      {glyph.Uv.X + glyph.Uv.Width * x, glyph.Uv.Y + glyph.Uv.Height * (1 - y)},
                      Lerp(layer.Bottom, layer.Top, height)};
    };
    const float x = margin / glyph.Bounds.Width;
    const float y = margin / glyph.Bounds.Height;
    list.AddDistanceQuad(*glyph.Page,
                         {vertexAt(-x, -y), vertexAt(-x, 1 + y), vertexAt(1 + x, 1 + y), vertexAt(1 + x, -y)},
                         0.5f - dilate * FieldPerEm, layer.Softness * FieldPerEm);
}

Layer FaceOf(const PlacedCharacter& character, const TextPaint& paint) {
    if (character.Color) {
        const Color tagged = character.Color->WithAlpha(character.Color->A * paint.Color.A);
        return {tagged, tagged};
    }
    const Color& color = paint.Color;
    const TextGradient gradient = paint.Gradient.value_or(TextGradient{});
    return {color * gradient.Top, color * gradient.Bottom};
}

/// What lies under the face fades sooner than the face does, or it would show through and muddy it.
Layer Underlay(Color color, float textAlpha, float dilate) {
    color.A *= textAlpha * textAlpha;
    return {color, color, dilate};
}

}

void DrawText(DrawList& list, const TextLayout& layout, const Affine& placement, const TextPaint& paint) {
    if (paint.Color.A <= 0) {
        return;
    }
    const size_t count = std::min<size_t>(layout.Characters.size(), std::max(paint.MaxVisibleCharacters, 0));
    const auto drawLayer = [&](const auto& layerOf) {
        for (const PlacedCharacter& character : std::span(layout.Characters).first(count)) {
            if (character.IsVisible()) {
                DrawCharacter(list, character, placement, layerOf(character));
            }
        }
    };
    const FontMaterial& material = paint.Material;
    if (material.ShadowColor.A > 0) {
        Layer shadow = Underlay(material.ShadowColor, paint.Color.A, material.OutlineWidth + material.ShadowDilate);
        shadow.Softness = material.ShadowSoftness;
        shadow.Offset = material.ShadowOffset;
        drawLayer([&](const PlacedCharacter&) { return shadow; });
    }
    if (material.OutlineWidth > 0) {
        const Layer outline = Underlay(material.OutlineColor, paint.Color.A, material.OutlineWidth);
        drawLayer([&](const PlacedCharacter&) { return outline; });
    }
    drawLayer([&](const PlacedCharacter& character) { return FaceOf(character, paint); });
}

}
