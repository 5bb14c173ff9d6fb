/*
 * Turns a row of points into a strip with two vertices for each point and two triangles for each
 * gap, and adds it to the draw list in one go.
 */
#include "engine/render/ribbon.h"

#include "engine/render/texture.h"

namespace Pelagrin {

namespace {

/// White with a clear top and bottom row, which smooths the edges of a band.
const Sprite& SoftBand() {
    static const Sprite band = [] {
        Bitmap pixels(1, 16, 4, 255);
        // A pixel has four bytes, so these are the alphas of the first and the last row.
        pixels.Bytes[3] = pixels.Bytes.back() = 0;
        return Sprite::FromTexture(Texture::FromBitmap(pixels));
    }();
    return band;
}

}

void DrawRibbon(DrawList& list, std::span<const RibbonPoint> points, const Sprite& sprite, const Material& material) {
    if (points.size() < 2) {
        return;
    }
    const Sprite& picture = sprite ? sprite : SoftBand();
    const size_t last = points.size() - 1;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    Vec2 side(0, 1);
    for (size_t i = 0; i <= last; ++i) {
        // The direction runs from the previous point to the next, with the point itself standing
        // in at either end. Where the two coincide, the last side is kept, which avoids dividing
        // by 0.
        const Vec2 heading = points[std::min(i + 1, last)].Position - points[i > 0 ? i - 1 : 0].Position;
        if (const float length = glm::length(heading); length > 0) {
            side = Vec2(-heading.y, heading.x) / length;
        }
        const RibbonPoint& point = points[i];
        // Goes by number, not by distance: the second of five points is at 0.25 wherever it lies.
        const float along = static_cast<float>(i) / static_cast<float>(last);
        vertices.push_back({point.Position - side * (point.Width / 2), picture.UvAt({along, 0}), point.Color});
        vertices.push_back({point.Position + side * (point.Width / 2), picture.UvAt({along, 1}), point.Color});
        if (i < last) {
            for (const size_t corner : {0, 1, 3, 3, 2, 0}) {
                indices.push_back(static_cast<std::uint16_t>(i * 2 + corner));
            }
        }
    }
    list.AddTriangles(picture.Page(), vertices, indices, material);
}

}
