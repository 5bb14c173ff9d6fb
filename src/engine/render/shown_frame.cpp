#include "engine/render/shown_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "engine/render/texture.h"

namespace Pelagrin {

namespace {

/// Rasterising and filtering reach this far past a triangle's bounds.
constexpr float MarginPixels = 2;
/// A part draws only the triangles that reach into it (see `GraphicsDevice::Draw`); beyond its pixels it costs the
/// setting up of its drawing and the draw calls of those triangles, taken as much as filling this share of the
/// screen (a square of 30 pixels at 720x1280). When each part drew the whole list again, that was a square of 120.
constexpr float PartCost = 1.0f / 1024;
constexpr size_t MostParts = 16;
/// Beyond this share of the screen, drawing it all is as cheap.
constexpr float MostShare = 0.8f;

float AreaOf(const Rect& rect) {
    return rect.Width * rect.Height;
}

/// Replaces each rectangle of `rects` by the bands of it that lie outside `hole`: up to four, below and above the
/// hole and beside it.
void CutOut(std::vector<Rect>& rects, const Rect& hole) {
    for (size_t index = rects.size(); index-- > 0;) {
        const Rect rect = rects[index];
        const Rect inside = rect.Intersection(hole);
        if (inside.IsEmpty())
            continue;
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(index));
        const float top = rect.Y + rect.Height;
        const float insideTop = inside.Y + inside.Height;
        if (inside.Y > rect.Y)
            rects.push_back({rect.X, rect.Y, rect.Width, inside.Y - rect.Y});
        if (insideTop < top)
            rects.push_back({rect.X, insideTop, rect.Width, top - insideTop});
        if (inside.X > rect.X)
            rects.push_back({rect.X, inside.Y, inside.X - rect.X, inside.Height});
        if (inside.X + inside.Width < rect.X + rect.Width)
            rects.push_back(
                {inside.X + inside.Width, inside.Y, rect.X + rect.Width - inside.X - inside.Width, inside.Height});
    }
}

/// What of `rect` the rectangles leave out.
std::vector<Rect> LeftOut(const std::vector<Rect>& rects, const Rect& rect) {
    std::vector<Rect> left{rect};
    for (const Rect& hole : rects) {
        CutOut(left, hole);
        if (left.empty())
            break;
    }
    return left;
}

float OverlapOf(const Rect& a, const Rect& b) {
    const Rect both = a.Intersection(b);
    return both.IsEmpty() ? 0 : AreaOf(both);
}

/// Where the screen is drawn anew, and how many of those pixels something that changed needs: a part grown out of
/// many small pieces may hold much that none of them needs.
struct Parts {
    std::vector<Rect> Pixels;
    std::vector<float> Needed;
};

/// What the two need together; where their rectangles overlap, they may need the same pixels.
float NeededByBoth(const Rect& a, float aNeeds, const Rect& b, float bNeeds) {
    return std::max(aNeeds + bNeeds - OverlapOf(a, b), std::max(aNeeds, bNeeds));
}

/// What drawing the two as one draws beyond what they need, less the part that it spares, where a part costs
/// `partCost` pixels: merging saves work while this is not above 0. Measured against what is needed rather than
/// against the two rectangles, so that pieces merged one after another into a growing part stop once the part has
/// taken in what a part costs, instead of each step's small growth adding up to the bounds of them all.
float WasteOf(const Rect& a, float aNeeds, const Rect& b, float bNeeds, float partCost) {
    return AreaOf(a.Union(b)) - NeededByBoth(a, aNeeds, b, bNeeds) - partCost;
}

/// Adds the rectangle, merging it with those that are cheaper drawn together, and the pair that wastes least while
/// there are too many.
void Include(Parts& parts, Rect rect, float needed, float partCost) {
    for (size_t part = 0; part < parts.Pixels.size();) {
        if (WasteOf(parts.Pixels[part], parts.Needed[part], rect, needed, partCost) <= 0) {
            needed = NeededByBoth(parts.Pixels[part], parts.Needed[part], rect, needed);
            rect = rect.Union(parts.Pixels[part]);
            parts.Pixels.erase(parts.Pixels.begin() + static_cast<std::ptrdiff_t>(part));
            parts.Needed.erase(parts.Needed.begin() + static_cast<std::ptrdiff_t>(part));
            part = 0;
        } else {
            ++part;
        }
    }
    parts.Pixels.push_back(rect);
    parts.Needed.push_back(needed);
    if (parts.Pixels.size() <= MostParts)
        return;
    std::pair<size_t, size_t> cheapest{0, 1};
    float least = INFINITY;
    for (size_t a = 0; a < parts.Pixels.size(); ++a) {
        for (size_t b = a + 1; b < parts.Pixels.size(); ++b) {
            const float waste = WasteOf(parts.Pixels[a], parts.Needed[a], parts.Pixels[b], parts.Needed[b], partCost);
            if (waste < least) {
                least = waste;
                cheapest = {a, b};
            }
        }
    }
    const auto [a, b] = cheapest;
    const Rect merged = parts.Pixels[a].Union(parts.Pixels[b]);
    const float both = NeededByBoth(parts.Pixels[a], parts.Needed[a], parts.Pixels[b], parts.Needed[b]);
    for (const size_t index : {b, a}) {
        parts.Pixels.erase(parts.Pixels.begin() + static_cast<std::ptrdiff_t>(index));
        parts.Needed.erase(parts.Needed.begin() + static_cast<std::ptrdiff_t>(index));
    }
    Include(parts, merged, both, partCost);
}

}

bool ShownFrame::Triangle::operator==(const Triangle& other) const {
    return Picture == other.Picture && Revision == other.Revision && Pass == other.Pass && Clip == other.Clip &&
           Stencil == other.Stencil && std::memcmp(Corners.data(), other.Corners.data(), sizeof Corners) == 0;
}

void ShownFrame::NoteDamage(const void* owner, const Rect& pixels) {
    auto known = std::ranges::find(_damage, owner, &Damage::Owner);
    if (known == _damage.end())
        known = _damage.insert(known, {owner, {}, {}, 0});
    Parts parts{std::move(known->Pixels), std::move(known->Needed)};
    Include(parts, pixels, AreaOf(pixels), PartCost * static_cast<float>(_width) * static_cast<float>(_height));
    known->Pixels = std::move(parts.Pixels);
    known->Needed = std::move(parts.Needed);
    ++known->Triangles;
}

bool ShownFrame::IsCovered(const Triangle& triangle, const Rect& pixels, const std::vector<Cover>& covers) {
    const auto later = std::ranges::upper_bound(covers, triangle.Index, std::less(), &Cover::FirstIndex);
    return std::any_of(later, covers.end(), [&](const Cover& cover) {
        const Rect& area = cover.Pixels;
        return area.X <= pixels.X && area.Y <= pixels.Y && pixels.X + pixels.Width <= area.X + area.Width &&
               pixels.Y + pixels.Height <= area.Y + area.Height;
    });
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

    /// Calls `unmatched` with each triangle of either frame that has no equal partner, or `changed` with the two
    /// where one took the other's place.
    template <class F, class G>
    void Unmatched(F unmatched, G changed) {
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
            Gap(oldAt, oldAnchor, freshAt, freshAnchor, unmatched, changed);
            oldAt = oldAnchor + 1;
            freshAt = freshAnchor + 1;
        }
        Gap(oldAt, oldEnd, freshAt, freshEnd, unmatched, changed);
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
    template <class F, class G>
    void Gap(size_t oldBegin, size_t oldEnd, size_t freshBegin, size_t freshEnd, F& unmatched, G& changed) const {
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
                if (!(_old[oldBegin + offset] == _fresh[freshBegin + offset]))
                    changed(_old[oldBegin + offset], _fresh[freshBegin + offset]);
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
//
// What an unmatched triangle paints where a cover of its own frame paints over it later changes nothing there: the
// cover, if unmatched too, changes its own place, which holds the triangle's; if matched, it paints the pixel alike in
// both frames, and only what comes after it decides.
std::optional<ShownFrame::Changes> ShownFrame::ChangedParts(const std::vector<Triangle>& old,
                                                            const std::vector<Cover>& oldCovers) {
    Parts parts;
    Parts moved;
    bool textureChanged = false;
    const float partCost = PartCost * static_cast<float>(_width) * static_cast<float>(_height);
    const auto include = [&](const Triangle& triangle, const Rect& pixels, bool isBand = false) {
        if (textureChanged)
            return;
        // What a texture shows changes wherever it is drawn.
        textureChanged = _passes[triangle.Pass].Target != nullptr;
        const bool isOld = &triangle >= old.data() && &triangle < old.data() + old.size();
        if (!textureChanged && _passes[triangle.Pass].Roll == 0 &&
            IsCovered(triangle, pixels, isOld ? oldCovers : _covers))
            return;
        Include(parts, pixels, AreaOf(pixels), partCost);
        if (!isBand)
            Include(moved, pixels, AreaOf(pixels), partCost);
        if (_tellsDamage)
            NoteDamage(triangle.Owner, pixels);
    };
    const auto unmatched = [&](const Triangle& triangle) { include(triangle, PixelsOf(triangle, _passes)); };
    TriangleMatch(old, _triangles).Unmatched(unmatched, [&](const Triangle& was, const Triangle& is) {
        if (OnlyShineMoved(was, is)) {
            if (const std::optional<Rect> band = ShinePixels(was, is)) {
                include(was, *band, true);
                include(is, *band, true);
            }
        } else {
            unmatched(was);
            unmatched(is);
        }
    });
    return textureChanged ? std::nullopt : std::optional(Changes{std::move(parts.Pixels), std::move(moved.Pixels)});
}

bool ShownFrame::OnlyShineMoved(const Triangle& was, const Triangle& is) {
    constexpr size_t Band = offsetof(PackedVertex, ParameterA);
    constexpr size_t Rest = offsetof(PackedVertex, ParameterB);
    if (was.Picture != is.Picture || was.Revision != is.Revision || was.Pass != is.Pass || was.Clip != is.Clip ||
        was.Stencil != is.Stencil)
        return false;
    for (size_t corner = 0; corner < 3; ++corner) {
        const auto* a = reinterpret_cast<const char*>(&was.Corners[corner]);
        const auto* b = reinterpret_cast<const char*>(&is.Corners[corner]);
        if (was.Corners[corner].Shading != Shading::Effect || std::memcmp(a, b, Band) != 0 ||
            std::memcmp(a + Rest, b + Rest, sizeof(PackedVertex) - Rest) != 0)
            return false;
    }
    return true;
}

// The band of light brightens only where its place across it is within -1 and 1, and that place goes linearly over
// the triangle: what changes lies where the band was or is.
std::optional<Rect> ShownFrame::ShinePixels(const Triangle& was, const Triangle& is) const {
    const Rect& view = _passes[is.Pass].View;
    const Vec2 scale(static_cast<float>(_width) / view.Width, static_cast<float>(_height) / view.Height);
    std::optional<Rect> around;
    for (const Triangle* triangle : {&was, &is}) {
        struct Point {
            Vec2 Place;
            float Across;
        };
        std::vector<Point> polygon;
        for (const PackedVertex& corner : triangle->Corners)
            polygon.push_back({(Vec2(corner.X, corner.Y) - Vec2(view.X, view.Y)) * scale, corner.ParameterA});
        // Keeps the part where `side * (Across - edge)` is not above 0.
        const auto clip = [&](float edge, float side) {
            std::vector<Point> kept;
            for (size_t index = 0; index < polygon.size(); ++index) {
                const Point& a = polygon[index];
                const Point& b = polygon[(index + 1) % polygon.size()];
                const float da = side * (a.Across - edge);
                const float db = side * (b.Across - edge);
                if (da <= 0)
                    kept.push_back(a);
                if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
                    const float share = da / (da - db);
                    kept.push_back({a.Place + (b.Place - a.Place) * share, edge});
                }
            }
            polygon = std::move(kept);
        };
        clip(1, 1);
        clip(-1, -1);
        if (polygon.empty())
            continue;
        Vec2 low(INFINITY);
        Vec2 high(-INFINITY);
        for (const Point& point : polygon) {
            low = glm::min(low, point.Place);
            high = glm::max(high, point.Place);
        }
        const Rect band = Rect::FromMinMax(low - MarginPixels, high + MarginPixels);
        around = around ? around->Union(band) : band;
    }
    return around;
}

namespace {

size_t HashOfPlaces(std::span<const ShownFrame::Triangle> triangles) {
    size_t hash = triangles.size();
    for (const ShownFrame::Triangle& triangle : triangles) {
        const std::string_view bytes(reinterpret_cast<const char*>(triangle.Corners.data()), sizeof triangle.Corners);
        hash = hash * 1'000'003 ^ std::hash<std::string_view>()(bytes);
    }
    return hash;
}

/// All of a vertex but its place on the screen and in its texture, and the place of its band of light, which
/// moves on as the picture is held (a pulsing button that shines).
bool AlikeButPlace(const PackedVertex& a, const PackedVertex& b) {
    constexpr size_t Band = offsetof(PackedVertex, ParameterA);
    constexpr size_t Rest = offsetof(PackedVertex, ParameterB);
    const size_t from = a.Shading == Shading::Effect ? Rest : Band;
    return a.Shading == b.Shading &&
           std::memcmp(reinterpret_cast<const char*>(&a) + from, reinterpret_cast<const char*>(&b) + from,
                       sizeof(PackedVertex) - from) == 0;
}

}

bool ShownFrame::OnlyDrifted(std::span<const Triangle> shown, std::span<const Triangle> fresh) const {
    if (shown.size() != fresh.size())
        return false;
    for (size_t index = 0; index < shown.size(); ++index) {
        const Triangle& was = shown[index];
        const Triangle& is = fresh[index];
        const Pass& pass = _passes[is.Pass];
        if (was.Picture != is.Picture || was.Revision != is.Revision || was.Pass != is.Pass || was.Clip != is.Clip ||
            was.Stencil != is.Stencil || pass.Target || pass.Graded)
            return false;
        const Vec2 pixels(static_cast<float>(_width) / pass.View.Width, static_cast<float>(_height) / pass.View.Height);
        const Vec2 texels(static_cast<float>(is.Picture->Width()), static_cast<float>(is.Picture->Height()));
        for (size_t corner = 0; corner < 3; ++corner) {
            const PackedVertex& a = was.Corners[corner];
            const PackedVertex& b = is.Corners[corner];
            const Vec2 moved = glm::abs(Vec2(b.X - a.X, b.Y - a.Y) * pixels);
            const Vec2 slid = glm::abs(Vec2(b.U - a.U, b.V - a.V) * texels);
            if (!AlikeButPlace(a, b) || moved.x >= MostLag || moved.y >= MostLag || slid.x > 0.5f || slid.y > 0.5f)
                return false;
        }
    }
    return true;
}

std::vector<ShownFrame::Piece> ShownFrame::HoldDrifting(const DrawData& frame, std::vector<Triangle>& triangles,
                                                        const std::vector<std::array<std::uint32_t, 3>>& corners,
                                                        std::unordered_map<const void*, Piece>& pieces) {
    std::vector<Piece> held;
    for (auto& [owner, piece] : pieces) {
        const auto shown = _pieces.find(owner);
        // A piece at rest is shown where it is, so that nothing stays behind once the motion ends.
        if (shown == _pieces.end() || shown->second.Placed == piece.Placed)
            continue;
        const auto fresh = std::span(triangles).subspan(piece.First, piece.Count);
        const auto was = std::span(_triangles).subspan(shown->second.First, shown->second.Count);
        if (!OnlyDrifted(was, fresh))
            continue;
        if (held.empty())
            _vertices.assign(frame.Vertices.begin(), frame.Vertices.end());
        held.push_back(piece);
        for (size_t index = 0; index < piece.Count; ++index) {
            for (size_t corner = 0; corner < 3; ++corner) {
                PackedVertex& vertex = _vertices[corners[piece.First + index][corner]];
                const PackedVertex& place = was[index].Corners[corner];
                vertex.X = place.X;
                vertex.Y = place.Y;
                vertex.U = place.U;
                vertex.V = place.V;
            }
        }
        // What is drawn, should the piece share a vertex differently than it did.
        for (size_t index = 0; index < piece.Count; ++index) {
            for (size_t corner = 0; corner < 3; ++corner)
                fresh[index].Corners[corner] = _vertices[corners[piece.First + index][corner]];
        }
    }
    return held;
}

void ShownFrame::CatchUp(const DrawData& frame, const std::vector<Piece>& held,
                         const std::vector<std::array<std::uint32_t, 3>>& corners, Changes& changes) {
    const float partCost = PartCost * static_cast<float>(_width) * static_cast<float>(_height);
    Parts drawn{changes.All, {}};
    for (const Rect& part : changes.All)
        drawn.Needed.push_back(AreaOf(part));
    for (const Piece& piece : held) {
        const auto shown = std::span(_triangles).subspan(piece.First, piece.Count);
        // Most held pieces lie far from every part: a glint or a bird elsewhere on the screen.
        std::optional<Rect> around;
        for (size_t index = 0; index < piece.Count; ++index) {
            Triangle fresh = shown[index];
            for (size_t corner = 0; corner < 3; ++corner)
                fresh.Corners[corner] = frame.Vertices[corners[piece.First + index][corner]];
            const Rect both = PixelsOf(shown[index], _passes).Union(PixelsOf(fresh, _passes));
            around = around ? around->Union(both) : both;
        }
        if (!around ||
            std::ranges::none_of(drawn.Pixels, [&](const Rect& part) { return !part.Intersection(*around).IsEmpty(); }))
            continue;
        // Triangle by triangle, since parts drawn apart may together hold a piece that none holds alone.
        std::vector<Rect> missing;
        float missed = 0;
        float heldByMotion = 0;
        for (size_t index = 0; index < piece.Count; ++index) {
            Triangle fresh = shown[index];
            for (size_t corner = 0; corner < 3; ++corner)
                fresh.Corners[corner] = frame.Vertices[corners[piece.First + index][corner]];
            for (const Triangle* place : {&shown[index], &fresh}) {
                const Rect pixels = PixelsOf(*place, _passes);
                for (const Rect& left : LeftOut(drawn.Pixels, pixels)) {
                    missing.push_back(left);
                    missed += AreaOf(left);
                }
                heldByMotion += AreaOf(pixels);
                for (const Rect& left : LeftOut(changes.Moved, pixels))
                    heldByMotion -= AreaOf(left);
            }
        }
        // Held wholly by what is drawn anyway, the piece catches up at no cost. Held mostly by something that moved
        // there, it catches up too, for drawing the rest costs less than the frame of its own that it would step in
        // later: the layers of a pulsing picture, of all sizes, step together. A band of light that crosses the
        // piece is no such motion: the piece would be drawn whole each time it passed.
        if (!missing.empty() && missed + partCost >= heldByMotion)
            continue;
        for (const Rect& left : missing) {
            Include(drawn, left, AreaOf(left), partCost);
            if (_tellsDamage)
                NoteDamage(shown.front().Owner, left);
        }
        for (size_t index = 0; index < piece.Count; ++index) {
            for (size_t corner = 0; corner < 3; ++corner) {
                const std::uint32_t at = corners[piece.First + index][corner];
                _vertices[at] = frame.Vertices[at];
                shown[index].Corners[corner] = frame.Vertices[at];
            }
        }
    }
    changes.All = std::move(drawn.Pixels);
}

ShownFrame::Change ShownFrame::Take(const DrawData& frame, int width, int height) {
    _damage.clear();
    const bool wasKnown = std::exchange(_known, true);
    const bool sameSize = width == _width && height == _height;
    _width = width;
    _height = height;

    std::vector<Pass> passes;
    for (const DrawPass& pass : frame.Passes)
        passes.push_back({pass.View, pass.Roll, pass.Clear, pass.Target.get(),
                          pass.Target ? pass.Target->Revision() : 0, pass.Grading.has_value()});
    std::vector<Triangle> triangles;
    triangles.reserve(frame.Indices.size() / 3);
    std::vector<std::array<std::uint32_t, 3>> corners;
    corners.reserve(frame.Indices.size() / 3);
    std::vector<std::shared_ptr<const Texture>> textures;
    // Indices come in order, and so do the pieces.
    auto piece = frame.Pieces.begin();
    for (const DrawBatch& batch : frame.Batches) {
        textures.insert(textures.end(), batch.Textures.begin(), batch.Textures.begin() + batch.TextureCount);
        for (const DrawRun& run : std::span(frame.Runs).subspan(batch.FirstRun, batch.RunCount)) {
            const Texture& picture = *batch.Textures[run.Slot];
            for (std::uint32_t index = run.FirstIndex; index + 2 < run.FirstIndex + run.IndexCount; index += 3) {
                Triangle& triangle = triangles.emplace_back();
                std::array<std::uint32_t, 3>& at = corners.emplace_back();
                for (int corner = 0; corner < 3; ++corner) {
                    at[corner] = frame.Indices[index + corner];
                    triangle.Corners[corner] = frame.Vertices[at[corner]];
                }
                triangle.Picture = &picture;
                triangle.Revision = picture.Revision();
                triangle.Pass = batch.Pass;
                triangle.Clip = batch.Clip;
                triangle.Stencil = batch.Stencil;
                triangle.Index = index;
                while (piece != frame.Pieces.end() && piece->EndIndex <= index)
                    ++piece;
                if (piece != frame.Pieces.end() && piece->FirstIndex <= index)
                    triangle.Owner = piece->Owner;
            }
        }
    }
    // The pieces by owner; one drawn twice (by two cameras) is left alone.
    std::unordered_map<const void*, Piece> pieces;
    for (size_t first = 0; first < triangles.size();) {
        const void* owner = triangles[first].Owner;
        size_t end = first + 1;
        while (end < triangles.size() && triangles[end].Owner == owner)
            ++end;
        if (owner) {
            const auto [entry, isNew] = pieces.try_emplace(
                owner, Piece{first, end - first, HashOfPlaces(std::span(triangles).subspan(first, end - first))});
            if (!isNew)
                entry->second.Count = 0;
        }
        first = end;
    }
    std::erase_if(pieces, [](const auto& entry) { return entry.second.Count == 0; });

    const bool comparable = wasKnown && sameSize && passes == _passes;
    std::span<const PackedVertex> drawn;
    std::vector<Piece> held;
    if (comparable)
        held = HoldDrifting(frame, triangles, corners, pieces);
    if (!held.empty())
        drawn = _vertices;

    // A cover may be shown up to `MostLag` from where the list has it, and a pixel that a triangle's bounds touch
    // may have its centre half a pixel beyond them.
    constexpr float CoverInset = MostLag + 1;
    std::vector<Cover> covers;
    for (const DrawCover& cover : frame.Covers) {
        if (frame.Passes[cover.Pass].Roll != 0)
            continue;
        const Rect& view = frame.Passes[cover.Pass].View;
        const Vec2 scale(static_cast<float>(width) / view.Width, static_cast<float>(height) / view.Height);
        const Vec2 low = (Vec2(cover.Area.X, cover.Area.Y) - Vec2(view.X, view.Y)) * scale + CoverInset;
        const Vec2 high =
            (Vec2(cover.Area.X + cover.Area.Width, cover.Area.Y + cover.Area.Height) - Vec2(view.X, view.Y)) * scale -
            CoverInset;
        if (low.x < high.x && low.y < high.y)
            covers.push_back({cover.FirstIndex, Rect::FromMinMax(low, high)});
    }
    const std::vector<Cover> oldCovers = std::exchange(_covers, std::move(covers));
    const std::vector<Pass> oldPasses = std::exchange(_passes, std::move(passes));
    const std::vector<Triangle> old = std::exchange(_triangles, std::move(triangles));
    _pieces = std::move(pieces);
    _textures = std::move(textures);
    if (!comparable)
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
        return {Kind::Whole, {}, std::move(unchanged), drawn};
    std::optional<Changes> changes = ChangedParts(old, oldCovers);
    // So is a turned view that changed, whose triangles lie elsewhere on the screen than their places in the list.
    const bool turned = std::ranges::any_of(_passes, [](const Pass& pass) { return pass.Roll != 0; });
    if (!changes || (turned && !changes->All.empty()))
        return {Kind::Whole, {}, std::move(unchanged), drawn};
    // A drifting piece that lies where the screen is drawn anyway catches up there, and so does not need a drawing
    // of its own when its drift adds up: the layers of a pulsing button step together.
    CatchUp(frame, held, corners, *changes);
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    std::vector<Rect> shown;
    float area = 0;
    for (const Rect& part : changes->All) {
        if (const Rect inside = part.Intersection(screen); !inside.IsEmpty()) {
            shown.push_back(inside);
            area += AreaOf(inside);
        }
    }
    if (area > MostShare * AreaOf(screen))
        return {Kind::Whole, {}, std::move(unchanged), drawn};
    return {shown.empty() ? Kind::Nothing : Kind::Part, std::move(shown), std::move(unchanged), drawn};
}

}
