/*
 * Turns a sprite laid over an area into textured triangles in a draw list: sliced, cut to a part,
 * tiled, run on sideways or as a sector. Points are worked out as shares, a place in the area and
 * a source in the picture, which `VertexAt` turns into a position and a texture coordinate. Slices
 * and parts take one path: cuts are made on each axis, limited to the part, then joined into a
 * grid of nine cells. Nothing is kept between calls.
 */
#include "engine/render/sprite_shapes.h"

#include <algorithm>
#include <cmath>

namespace Pelagrin {

namespace {

constexpr Rect Whole{0, 0, 1, 1};
// Holds a tiled area to 128 by 128 = 16384 quads, and a side run to 128 copies on each side.
constexpr float MaxTilesPerAxis = 128;

/// A grid line: where it lies in the area and in the picture, both from 0 to 1.
struct Cut {
    float Place;
    float Source;
};

using Cuts = std::array<Cut, 4>;

Vertex VertexAt(const SpriteShape& shape, Vec2 place, Vec2 source) {
    const Rect& area = shape.Area;
    return {shape.Placement.Point({area.X + area.Width * place.x, area.Y + area.Height * place.y}),
            shape.Sprite.UvAt(source), shape.Color};
}

// The borders come in pixels, and `sharePerPixel` is the share of the area that one pixel takes.
// Borders of 10 in a picture of 100 pixels, at a share of 0.0025, put the inner cuts at places
// 0.025 and 0.975, with sources 0.1 and 0.9.
Cuts CutAxis(float low, float high, float pixels, float sharePerPixel) {
    return {{{0, 0}, {low * sharePerPixel, low / pixels}, {1 - high * sharePerPixel, 1 - high / pixels}, {1, 1}}};
}

float SourceAt(const Cuts& cuts, float place) {
    for (size_t i = 1; i < cuts.size(); ++i) {
        const float length = cuts[i].Place - cuts[i - 1].Place;
        // Cuts that coincide, as they do without a border, have no length to divide by and are
        // passed over.
        if (place <= cuts[i].Place && length > 0) {
            return std::lerp(cuts[i - 1].Source, cuts[i].Source, (place - cuts[i - 1].Place) / length);
        }
    }
    return 1;
}

// Cuts outside the part move to its edge and take the source found there, so the cells beyond it
// lose their area and `DrawGrid` skips them. Without borders, the places 0, 0, 1, 1 limited to
// 0.25 and 0.75 become 0.25, 0.25, 0.75, 0.75: only the middle cell is left.
Cuts Limit(const Cuts& cuts, float from, float to) {
    Cuts limited = cuts;
    for (Cut& cut : limited) {
        const float place = std::max(from, std::min(cut.Place, to));
        if (place != cut.Place) {
            cut = {place, SourceAt(cuts, place)};
        }
    }
    return limited;
}

void DrawGrid(DrawList& list, const SpriteShape& shape, const Cuts& columns, const Cuts& rows, bool fillCentre) {
    std::array<Vertex, 16> vertices;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Cut& column = columns[i % 4];
        const Cut& row = rows[i / 4];
        vertices[i] = VertexAt(shape, {column.Place, row.Place}, {column.Source, row.Source});
    }
    std::array<std::uint16_t, 54> indices{};
    size_t count = 0;
    for (int cell = 0; cell < 9; ++cell) {
        const int x = cell % 3;
        const int y = cell / 3;
        const bool hasArea = columns[x + 1].Place > columns[x].Place && rows[y + 1].Place > rows[y].Place;
        if (hasArea && (fillCentre || cell != 4)) {
            // Each row has four vertices, so 4 is the one above and 5 the one above and to the
            // right: two triangles that share a diagonal.
            for (const int offset : {0, 4, 5, 5, 1, 0}) {
                indices[count++] = static_cast<std::uint16_t>(y * 4 + x + offset);
            }
        }
    }
    // Read before the triangles are added, so that it is the index of their first.
    const std::uint32_t firstIndex = list.IndexCount();
    list.AddTriangles(shape.Sprite.Page(), vertices, std::span(indices).first(count), shape.Material);
    // The middle covers what lies behind it where the picture is solid there, as a panel's is.
    const Rect& solid = shape.Sprite.Solid();
    // Vertices 5 and 10 are opposite corners of the middle cell, 6 and 9 the other two. The
    // comparisons are exact: a turned cell, even by a quarter, marks no cover. A flipped one
    // passes with low and high swapped, hence the min and max below.
    const Vec2 low = vertices[5].Position;
    const Vec2 high = vertices[10].Position;
    const bool isUpright = low.x == vertices[9].Position.x && low.y == vertices[6].Position.y &&
                           high.x == vertices[6].Position.x && high.y == vertices[9].Position.y;
    const bool isSolid = fillCentre && !solid.IsEmpty() && shape.Color.A >= 1 && !shape.Material.Additive &&
                         !shape.Material.HasEffect() && solid.X <= columns[1].Source &&
                         solid.X + solid.Width >= columns[2].Source && solid.Y <= rows[1].Source &&
                         solid.Y + solid.Height >= rows[2].Source;
    if (isSolid && isUpright && columns[2].Place > columns[1].Place && rows[2].Place > rows[1].Place)
        list.MarkCover(firstIndex, Rect::FromMinMax(glm::min(low, high), glm::max(low, high)));
}

// Also keeps zero widths and heights out of the divisions by the area in the shapes below.
bool CanShow(const SpriteShape& shape) {
    return shape.Sprite && shape.Area.Width > 0 && shape.Area.Height > 0 && shape.Color.A > 0;
}

void DrawSlicedPart(DrawList& list, const SpriteShape& shape, const Rect& part, float unitsPerPixel, bool fillCentre) {
    if (!CanShow(shape)) {
        return;
    }
    const SpriteBorder& border = shape.Sprite.Border();
    const Rect& area = shape.Area;
    // The smallest scale wins for both axes. Borders of 20 and 20 pixels at 0.01 units need 0.4;
    // in an area 0.2 wide the scale falls to 0.2 / 40 = 0.005, and they just meet. The tiny floor
    // avoids dividing by zero where there is no border.
    const float scale =
        std::min({BorderScaleOf(shape, unitsPerPixel), area.Width / std::max(border.Left + border.Right, 1e-6f),
                  area.Height / std::max(border.Bottom + border.Top, 1e-6f)});
    // At a scale of 0 the borders would take no room but still cut their pixels off the picture,
    // so they are dropped and the whole picture is stretched.
    const SpriteBorder used = scale > 0 ? border : SpriteBorder{};
    const Cuts columns = CutAxis(used.Left, used.Right, shape.Sprite.Size().x, scale / area.Width);
    const Cuts rows = CutAxis(used.Bottom, used.Top, shape.Sprite.Size().y, scale / area.Height);
    DrawGrid(list, shape, Limit(columns, part.X, part.X + part.Width), Limit(rows, part.Y, part.Y + part.Height),
             fillCentre);
}

/// Where a ray from `centre` leaves the unit square.
Vec2 EdgePoint(Vec2 centre, float degrees) {
    const Vec2 ray = Affine::From({0, 0}, degrees).XAxis;
    // The distance to the side that the ray heads for on one axis. A ray along the other axis gets
    // 2, more than the square's diagonal, so that the other axis decides. From (0.5, 0.5) at 0
    // degrees the distances are 0.5 and 2, and the point is (1, 0.5).
    const auto reach = [](float from, float step) {
        return std::abs(step) < 1e-5f ? 2.0f : ((step > 0 ? 1.0f : 0.0f) - from) / step;
    };
    const float distance = std::min(reach(centre.x, ray.x), reach(centre.y, ray.y));
    return {centre.x + ray.x * distance, centre.y + ray.y * distance};
}

}

float BorderScaleOf(const SpriteShape& shape, float unitsPerPixel) {
    const SpriteBorder& border = shape.Sprite.Border();
    // A scale of 0 asks for plain stretching and must stay 0. Otherwise a picture 50 pixels high
    // in an area 0.25 high gets 0.005 units per pixel.
    const bool isSideways = unitsPerPixel > 0 && border.Bottom + border.Top <= 0;
    return isSideways ? shape.Area.Height / shape.Sprite.Size().y : unitsPerPixel;
}

void DrawSliced(DrawList& list, const SpriteShape& shape, float unitsPerPixel, bool fillCentre) {
    DrawSlicedPart(list, shape, Whole, unitsPerPixel, fillCentre);
}

void DrawPart(DrawList& list, const SpriteShape& shape, const Rect& part, float unitsPerPixel) {
    DrawSlicedPart(list, shape, part, unitsPerPixel, true);
}

void DrawTiled(DrawList& list, const SpriteShape& shape, float unitsPerPixel) {
    if (!CanShow(shape)) {
        return;
    }
    // The number of copies, with a fraction for the last one. At 2.5 across, the third column
    // shows the left half of the picture and ends at place (2 + 0.5) / 2.5 = 1. Beyond the limit
    // the copies grow to fill the area.
    const float across = std::min(shape.Area.Width / (shape.Sprite.Size().x * unitsPerPixel), MaxTilesPerAxis);
    const float up = std::min(shape.Area.Height / (shape.Sprite.Size().y * unitsPerPixel), MaxTilesPerAxis);
    for (int row = 0; row < static_cast<int>(std::ceil(up)); ++row) {
        for (int column = 0; column < static_cast<int>(std::ceil(across)); ++column) {
            const Vec2 first{static_cast<float>(column), static_cast<float>(row)};
            const auto corner = [&](float x, float y) {
                const Vec2 source{std::min(x, across - first.x), std::min(y, up - first.y)};
                return VertexAt(shape, {(first.x + source.x) / across, (first.y + source.y) / up}, source);
            };
            list.AddQuad(shape.Sprite.Page(), {corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0)}, shape.Material);
        }
    }
}

void DrawSideRuns(DrawList& list, const SpriteShape& shape, float reach) {
    if (!CanShow(shape) || reach <= 0) {
        return;
    }
    // In the area's share: the picture itself runs from 0 to 1, and each copy beside it is one more of its widths.
    const float run = std::min(reach / shape.Area.Width, MaxTilesPerAxis);
    for (const float side : {-1.0f, 1.0f}) {
        const float edge = side < 0 ? 0.0f : 1.0f;
        // A run of 1.5 draws two copies, of lengths 1 and 0.5. On the right the first spans places
        // 1 to 2 with sources 1 to 0, the second 2 to 2.5 with sources 0 to 0.5.
        for (int copy = 1; copy < run + 1; ++copy) {
            const float inner = side < 0 ? 1.0f - static_cast<float>(copy) : static_cast<float>(copy);
            const float length = std::min(1.0f, run - static_cast<float>(copy - 1));
            const float outer = inner + side * length;
            // Mirrored in turn, so that each copy meets its neighbour where both were drawn alike.
            const float innerSource = copy % 2 == 1 ? edge : 1 - edge;
            const float outerSource = std::lerp(innerSource, 1 - innerSource, length);
            const float lowPlace = std::min(inner, outer);
            const float highPlace = std::max(inner, outer);
            const float lowSource = side < 0 ? outerSource : innerSource;
            const float highSource = side < 0 ? innerSource : outerSource;
            list.AddQuad(
                shape.Sprite.Page(),
                {VertexAt(shape, {lowPlace, 0}, {lowSource, 0}), VertexAt(shape, {lowPlace, 1}, {lowSource, 1}),
                 VertexAt(shape, {highPlace, 1}, {highSource, 1}), VertexAt(shape, {highPlace, 0}, {highSource, 0})},
                shape.Material);
        }
    }
}

void DrawSector(DrawList& list, const SpriteShape& shape, Vec2 centre, float startDegrees, float sweepDegrees) {
    if (!CanShow(shape) || sweepDegrees == 0) {
        return;
    }
    // A clockwise sector is the same one counted the other way: a start of 90 with a sweep of -90
    // becomes 0 to 90.
    const float from = std::min(startDegrees, startDegrees + sweepDegrees);
    const float sweep = std::min(std::abs(sweepDegrees), 360.0f);

    // The fan bends at each corner of the square that the sector passes.
    std::vector<float> turns{0, sweep};
    for (const Vec2& corner : {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}) {
        const float degrees = std::atan2(corner.y - centre.y, corner.x - centre.x) * RadiansToDegrees;
        // Degrees from the sector's start to the corner. Three whole turns are added because
        // `fmod` keeps the sign of a negative number: a corner at 45 with a start of 90 gives
        // 1035, so 315.
        const float turn = std::fmod(degrees - from + 1080, 360.0f);
        if (turn < sweep) {
            turns.push_back(turn);
        }
    }
    // Each triangle joins neighbouring turns, so they must be in order. From 0 to 90 around the
    // middle, the turns 0, 45 and 90 give the points (1, 0.5), (1, 1) and (0.5, 1), and two
    // triangles.
    std::ranges::sort(turns);

    std::vector<Vertex> vertices{VertexAt(shape, centre, centre)};
    std::vector<std::uint16_t> indices;
    for (const float turn : turns) {
        const Vec2 point = EdgePoint(centre, from + turn);
        const auto index = static_cast<std::uint16_t>(vertices.size());
        vertices.push_back(VertexAt(shape, point, point));
        // Vertex 0 is the centre and vertex 1 the first point on the edge, which has none before
        // it to join.
        if (index > 1) {
            indices.insert(indices.end(), {0, static_cast<std::uint16_t>(index - 1), index});
        }
    }
    list.AddTriangles(shape.Sprite.Page(), vertices, indices, shape.Material);
}

}
