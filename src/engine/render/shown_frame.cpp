#include "engine/render/shown_frame.h"

#include <algorithm>
#include <cstring>

#include "engine/render/texture.h"

namespace Pelagrin {

namespace {

/// Rasterising and filtering reach this far past a triangle's bounds.
constexpr float MarginPixels = 2;

}

bool ShownFrame::Triangle::operator==(const Triangle& other) const {
    return Picture == other.Picture && Revision == other.Revision && Pass == other.Pass && Clip == other.Clip &&
           Stencil == other.Stencil && std::memcmp(Corners.data(), other.Corners.data(), sizeof Corners) == 0;
}

Rect ShownFrame::PixelsOf(const Triangle& triangle, const std::vector<Pass>& passes) const {
    const Rect& view = passes[triangle.Pass].View;
    Vec2 low(INFINITY);
    Vec2 high(-INFINITY);
    for (const PackedVertex& corner : triangle.Corners) {
        const Vec2 pixel((corner.X - view.X) / view.Width * static_cast<float>(_width),
                         (corner.Y - view.Y) / view.Height * static_cast<float>(_height));
        low = glm::min(low, pixel);
        high = glm::max(high, pixel);
    }
    return Rect::FromMinMax(low - MarginPixels, high + MarginPixels);
}

ShownFrame::Change ShownFrame::Take(const DrawData& frame, int width, int height) {
    const bool wasKnown = std::exchange(_known, true);
    const bool sameSize = width == _width && height == _height;
    _width = width;
    _height = height;

    std::vector<Pass> passes;
    for (const DrawPass& pass : frame.Passes)
        passes.push_back({pass.View, pass.Clear, pass.Target.get(), pass.Target ? pass.Target->Revision() : 0});
    std::vector<Triangle> triangles;
    triangles.reserve(frame.Indices.size() / 3);
    std::vector<std::shared_ptr<const Texture>> textures;
    for (const DrawBatch& batch : frame.Batches) {
        textures.insert(textures.end(), batch.Textures.begin(), batch.Textures.begin() + batch.TextureCount);
        for (const DrawRun& run : std::span(frame.Runs).subspan(batch.FirstRun, batch.RunCount)) {
            const Texture& picture = *batch.Textures[run.Slot];
            for (std::uint32_t index = run.FirstIndex; index + 2 < run.FirstIndex + run.IndexCount; index += 3) {
                Triangle& triangle = triangles.emplace_back();
                for (int corner = 0; corner < 3; ++corner)
                    triangle.Corners[corner] = frame.Vertices[frame.Indices[index + corner]];
                triangle.Picture = &picture;
                triangle.Revision = picture.Revision();
                triangle.Pass = batch.Pass;
                triangle.Clip = batch.Clip;
                triangle.Stencil = batch.Stencil;
            }
        }
    }

    const std::vector<Pass> oldPasses = std::exchange(_passes, std::move(passes));
    const std::vector<Triangle> old = std::exchange(_triangles, std::move(triangles));
    _textures = std::move(textures);
    if (!wasKnown || !sameSize || oldPasses != _passes)
        return {};
    // Passes come in order, so each has one range of triangles.
    const auto rangeOf = [](const std::vector<Triangle>& all, int pass) {
        const auto begin =
            std::ranges::find_if(all, [pass](const Triangle& triangle) { return triangle.Pass >= pass; });
        return std::ranges::subrange(
            begin, std::find_if(begin, all.end(), [pass](const Triangle& triangle) { return triangle.Pass > pass; }));
    };
    std::vector<bool> unchanged(_passes.size(), false);
    for (size_t pass = 0; pass < _passes.size(); ++pass) {
        if (_passes[pass].Target)
            unchanged[pass] =
                std::ranges::equal(rangeOf(old, static_cast<int>(pass)), rangeOf(_triangles, static_cast<int>(pass)));
    }

    // Outside the triangles where the two frames part ways, both paint the same triangles in the same order. Passes
    // that clear the screen clear it alike, so they need only clear that part again.
    const std::vector<Triangle>& fresh = _triangles;
    const size_t shorter = std::min(old.size(), fresh.size());
    size_t same = 0;
    while (same < shorter && old[same] == fresh[same])
        ++same;
    size_t sameAtEnd = 0;
    while (sameAtEnd < shorter - same && old[old.size() - 1 - sameAtEnd] == fresh[fresh.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    if (same == old.size() && same == fresh.size())
        return {Kind::Nothing, {}, std::move(unchanged)};

    std::optional<Rect> changed;
    for (const auto* triangles : {&old, &fresh}) {
        for (size_t index = same; index < triangles->size() - sameAtEnd; ++index) {
            // What a texture shows changes wherever it is drawn.
            if (_passes[(*triangles)[index].Pass].Target)
                return {Kind::Whole, {}, std::move(unchanged)};
            const Rect pixels = PixelsOf((*triangles)[index], _passes);
            changed = changed ? changed->Union(pixels) : pixels;
        }
    }
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    const Rect part = changed ? changed->Intersection(screen) : Rect{};
    return {part.IsEmpty() ? Kind::Nothing : Kind::Part, part, std::move(unchanged)};
}

}
