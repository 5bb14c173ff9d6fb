#include "engine/render/shown_frame.h"

#include <algorithm>
#include <cstring>

#include "engine/render/texture.h"

namespace Pelagrin {

namespace {

/// Rasterising and filtering reach this far past a triangle's bounds.
constexpr float MarginPixels = 2;
/// Each is another drawing of the whole list, which costs little but the pixels within.
constexpr size_t MostParts = 4;
/// Beyond this share of the screen, drawing it all is as cheap.
constexpr float MostShare = 0.8f;

float AreaOf(const Rect& rect) {
    return rect.Width * rect.Height;
}

bool Touch(const Rect& a, const Rect& b) {
    return a.X <= b.X + b.Width && b.X <= a.X + a.Width && a.Y <= b.Y + b.Height && b.Y <= a.Y + a.Height;
}

/// Adds the rectangle, merging it into those it touches, and the pair that grows least while there are too many.
void Include(std::vector<Rect>& parts, Rect rect) {
    for (auto part = parts.begin(); part != parts.end();) {
        if (Touch(*part, rect)) {
            rect = rect.Union(*part);
            part = parts.erase(part);
        } else {
            ++part;
        }
    }
    parts.push_back(rect);
    if (parts.size() <= MostParts)
        return;
    std::pair<size_t, size_t> cheapest{0, 1};
    float least = INFINITY;
    for (size_t a = 0; a < parts.size(); ++a) {
        for (size_t b = a + 1; b < parts.size(); ++b) {
            const float growth = AreaOf(parts[a].Union(parts[b])) - AreaOf(parts[a]) - AreaOf(parts[b]);
            if (growth < least) {
                least = growth;
                cheapest = {a, b};
            }
        }
    }
    const Rect merged = parts[cheapest.first].Union(parts[cheapest.second]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(cheapest.second));
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(cheapest.first));
    Include(parts, merged);
}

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

// A pixel outside every triangle that differs sees the same triangles, in the same order, in both frames. Passes that
// clear the screen clear it alike, so they need only clear those parts again.
std::optional<std::vector<Rect>> ShownFrame::ChangedParts(const std::vector<Triangle>& old) const {
    const std::vector<Triangle>& fresh = _triangles;
    std::vector<Rect> parts;
    bool textureChanged = false;
    const auto include = [&](const Triangle& triangle) {
        // What a texture shows changes wherever it is drawn.
        textureChanged = textureChanged || _passes[triangle.Pass].Target;
        Include(parts, PixelsOf(triangle, _passes));
    };
    if (old.size() == fresh.size()) {
        for (size_t index = 0; index < fresh.size() && !textureChanged; ++index) {
            if (!(old[index] == fresh[index])) {
                include(old[index]);
                include(fresh[index]);
            }
        }
    } else {
        // Something came or went: between the triangles that both frames begin and end with, all count as changed.
        const size_t shorter = std::min(old.size(), fresh.size());
        size_t same = 0;
        while (same < shorter && old[same] == fresh[same])
            ++same;
        size_t sameAtEnd = 0;
        while (sameAtEnd < shorter - same && old[old.size() - 1 - sameAtEnd] == fresh[fresh.size() - 1 - sameAtEnd])
            ++sameAtEnd;
        for (const auto* triangles : {&old, &fresh}) {
            for (size_t index = same; index < triangles->size() - sameAtEnd && !textureChanged; ++index)
                include((*triangles)[index]);
        }
    }
    return textureChanged ? std::nullopt : std::optional(std::move(parts));
}

ShownFrame::Change ShownFrame::Take(const DrawData& frame, int width, int height) {
    const bool wasKnown = std::exchange(_known, true);
    const bool sameSize = width == _width && height == _height;
    _width = width;
    _height = height;

    std::vector<Pass> passes;
    for (const DrawPass& pass : frame.Passes)
        passes.push_back({pass.View, pass.Clear, pass.Target.get(), pass.Target ? pass.Target->Revision() : 0,
                          pass.Grading.has_value()});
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

    // A graded picture goes through the screen whole, and its grading fades in and out: it is drawn whole.
    if (std::ranges::any_of(_passes, &Pass::Graded))
        return {Kind::Whole, {}, std::move(unchanged)};
    const std::optional<std::vector<Rect>> parts = ChangedParts(old);
    if (!parts)
        return {Kind::Whole, {}, std::move(unchanged)};
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    std::vector<Rect> shown;
    float area = 0;
    for (const Rect& part : *parts) {
        if (const Rect inside = part.Intersection(screen); !inside.IsEmpty()) {
            shown.push_back(inside);
            area += AreaOf(inside);
        }
    }
    if (area > MostShare * AreaOf(screen))
        return {Kind::Whole, {}, std::move(unchanged)};
    return {shown.empty() ? Kind::Nothing : Kind::Part, std::move(shown), std::move(unchanged)};
}

}
