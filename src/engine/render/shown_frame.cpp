#include "engine/render/shown_frame.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "engine/render/texture.h"

namespace Pelagrin {

namespace {

/// Rasterising and filtering reach this far past a triangle's bounds.
constexpr float MarginPixels = 2;
/// Each is another drawing of the whole list, which costs little but the pixels within.
constexpr size_t MostParts = 8;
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

namespace {

/// Pairs equal triangles of two frames in order, so that what came, went or changed is told apart from what only
/// moved along in the list: a particle born at the back must not count everything drawn after it as changed.
class TriangleMatch {
public:
    using Triangles = std::vector<ShownFrame::Triangle>;

    TriangleMatch(const Triangles& old, const Triangles& fresh) : _old(old), _fresh(fresh) {}

    /// Calls `unmatched` with each triangle of either frame that has no equal partner.
    template <class F>
    void Unmatched(F unmatched) {
        size_t oldEnd = _old.size();
        size_t freshEnd = _fresh.size();
        size_t same = 0;
        while (same < oldEnd && same < freshEnd && _old[same] == _fresh[same])
            ++same;
        while (oldEnd > same && freshEnd > same && _old[oldEnd - 1] == _fresh[freshEnd - 1]) {
            --oldEnd;
            --freshEnd;
        }
        size_t oldAt = same;
        size_t freshAt = same;
        for (const auto [oldAnchor, freshAnchor] : Anchors(same, oldEnd, same, freshEnd)) {
            Gap(oldAt, oldAnchor, freshAt, freshAnchor, unmatched);
            oldAt = oldAnchor + 1;
            freshAt = freshAnchor + 1;
        }
        Gap(oldAt, oldEnd, freshAt, freshEnd, unmatched);
    }

private:
    static size_t HashOf(const ShownFrame::Triangle& triangle) {
        const std::string_view bytes(reinterpret_cast<const char*>(triangle.Corners.data()), sizeof triangle.Corners);
        return std::hash<std::string_view>()(bytes) ^ (std::hash<const void*>()(triangle.Picture) * 31) ^
               static_cast<size_t>(triangle.Pass) * 131;
    }

    /// Triangles found once in each range, equal, in an order that both frames keep: the longest such chain.
    std::vector<std::pair<size_t, size_t>> Anchors(size_t oldBegin, size_t oldEnd, size_t freshBegin,
                                                   size_t freshEnd) const {
        struct Seen {
            int OldCount = 0;
            int FreshCount = 0;
            size_t OldIndex = 0;
            size_t FreshIndex = 0;
        };
        std::unordered_map<size_t, Seen> seen;
        seen.reserve(oldEnd - oldBegin + freshEnd - freshBegin);
        for (size_t index = oldBegin; index < oldEnd; ++index) {
            Seen& entry = seen[HashOf(_old[index])];
            ++entry.OldCount;
            entry.OldIndex = index;
        }
        for (size_t index = freshBegin; index < freshEnd; ++index) {
            Seen& entry = seen[HashOf(_fresh[index])];
            ++entry.FreshCount;
            entry.FreshIndex = index;
        }
        std::vector<std::pair<size_t, size_t>> pairs;
        for (const auto& [hash, entry] : seen) {
            if (entry.OldCount == 1 && entry.FreshCount == 1 && _old[entry.OldIndex] == _fresh[entry.FreshIndex])
                pairs.emplace_back(entry.OldIndex, entry.FreshIndex);
        }
        std::ranges::sort(pairs);
        // The longest chain rising in the fresh frame too, by patience sorting.
        std::vector<size_t> tails;
        std::vector<size_t> previous(pairs.size(), SIZE_MAX);
        for (size_t index = 0; index < pairs.size(); ++index) {
            const auto place = std::ranges::lower_bound(tails, pairs[index].second, std::less(),
                                                        [&](size_t tail) { return pairs[tail].second; });
            if (place != tails.begin())
                previous[index] = *(place - 1);
            if (place == tails.end())
                tails.push_back(index);
            else
                *place = index;
        }
        std::vector<std::pair<size_t, size_t>> chain;
        for (size_t index = tails.empty() ? SIZE_MAX : tails.back(); index != SIZE_MAX; index = previous[index])
            chain.push_back(pairs[index]);
        std::ranges::reverse(chain);
        return chain;
    }

    /// Between two anchors: equal ends pair up, and then, where as many are left on both sides, those alike by place.
    template <class F>
    void Gap(size_t oldBegin, size_t oldEnd, size_t freshBegin, size_t freshEnd, F& unmatched) const {
        while (oldBegin < oldEnd && freshBegin < freshEnd && _old[oldBegin] == _fresh[freshBegin]) {
            ++oldBegin;
            ++freshBegin;
        }
        while (oldEnd > oldBegin && freshEnd > freshBegin && _old[oldEnd - 1] == _fresh[freshEnd - 1]) {
            --oldEnd;
            --freshEnd;
        }
        if (oldEnd - oldBegin == freshEnd - freshBegin) {
            for (size_t offset = 0; offset < oldEnd - oldBegin; ++offset) {
                if (!(_old[oldBegin + offset] == _fresh[freshBegin + offset])) {
                    unmatched(_old[oldBegin + offset]);
                    unmatched(_fresh[freshBegin + offset]);
                }
            }
            return;
        }
        for (size_t index = oldBegin; index < oldEnd; ++index)
            unmatched(_old[index]);
        for (size_t index = freshBegin; index < freshEnd; ++index)
            unmatched(_fresh[index]);
    }

    const Triangles& _old;
    const Triangles& _fresh;
};

}

// A pixel outside every triangle without an equal partner sees the same triangles, in the same order, in both frames.
// Passes that clear the screen clear it alike, so they need only clear those parts again.
std::optional<std::vector<Rect>> ShownFrame::ChangedParts(const std::vector<Triangle>& old) const {
    std::vector<Rect> parts;
    bool textureChanged = false;
    TriangleMatch(old, _triangles).Unmatched([&](const Triangle& triangle) {
        if (textureChanged)
            return;
        // What a texture shows changes wherever it is drawn.
        textureChanged = _passes[triangle.Pass].Target != nullptr;
        Include(parts, PixelsOf(triangle, _passes));
    });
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
