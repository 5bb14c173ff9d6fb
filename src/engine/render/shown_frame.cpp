#include "engine/render/shown_frame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "engine/render/texture.h"

namespace Pelagrin {

namespace {

/// Rasterising and filtering reach this far past a triangle's bounds.
constexpr float MarginPixels = 2;
/// Each part is another drawing of the whole list, which costs about as much as filling this share of the screen
/// (a square of 120 pixels at 720x1280).
constexpr float PartCost = 1.0f / 64;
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

/// Whether the rectangles together hold all of `rect`.
bool HoldAll(const std::vector<Rect>& rects, const Rect& rect) {
    std::vector<Rect> left{rect};
    for (const Rect& hole : rects) {
        CutOut(left, hole);
        if (left.empty())
            return true;
    }
    return false;
}

float OverlapOf(const Rect& a, const Rect& b) {
    const Rect both = a.Intersection(b);
    return both.IsEmpty() ? 0 : AreaOf(both);
}

/// What drawing the two as one costs over drawing them apart, in pixels, where a part costs `partCost` of them.
float GrowthOf(const Rect& a, const Rect& b, float partCost) {
    return AreaOf(a.Union(b)) - AreaOf(a) - AreaOf(b) + OverlapOf(a, b) - partCost;
}

/// Adds the rectangle, merging it with those that are cheaper drawn together, and the pair that grows least while
/// there are too many.
void Include(std::vector<Rect>& parts, Rect rect, float partCost) {
    for (auto part = parts.begin(); part != parts.end();) {
        if (GrowthOf(*part, rect, partCost) <= 0) {
            rect = rect.Union(*part);
            parts.erase(part);
            part = parts.begin();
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
            const float growth = GrowthOf(parts[a], parts[b], partCost);
            if (growth < least) {
                least = growth;
                cheapest = {a, b};
            }
        }
    }
    const Rect merged = parts[cheapest.first].Union(parts[cheapest.second]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(cheapest.second));
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(cheapest.first));
    Include(parts, merged, partCost);
}

}

bool ShownFrame::Triangle::operator==(const Triangle& other) const {
    return Picture == other.Picture && Revision == other.Revision && Pass == other.Pass && Clip == other.Clip &&
           Stencil == other.Stencil && std::memcmp(Corners.data(), other.Corners.data(), sizeof Corners) == 0;
}

void ShownFrame::NoteDamage(const void* owner, const Rect& pixels) {
    auto known = std::ranges::find(_damage, owner, &Damage::Owner);
    if (known == _damage.end())
        known = _damage.insert(known, {owner, {}, 0});
    Include(known->Pixels, pixels, PartCost * static_cast<float>(_width) * static_cast<float>(_height));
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
std::optional<std::vector<Rect>> ShownFrame::ChangedParts(const std::vector<Triangle>& old,
                                                          const std::vector<Cover>& oldCovers) {
    std::vector<Rect> parts;
    bool textureChanged = false;
    const float partCost = PartCost * static_cast<float>(_width) * static_cast<float>(_height);
    const auto include = [&](const Triangle& triangle, const Rect& pixels) {
        if (textureChanged)
            return;
        // What a texture shows changes wherever it is drawn.
        textureChanged = _passes[triangle.Pass].Target != nullptr;
        const bool isOld = &triangle >= old.data() && &triangle < old.data() + old.size();
        if (!textureChanged && _passes[triangle.Pass].Roll == 0 &&
            IsCovered(triangle, pixels, isOld ? oldCovers : _covers))
            return;
        Include(parts, pixels, partCost);
        if (_tellsDamage)
            NoteDamage(triangle.Owner, pixels);
    };
    const auto unmatched = [&](const Triangle& triangle) { include(triangle, PixelsOf(triangle, _passes)); };
    // A moved triangle waits for the next, which may be the other half of its quad.
    std::optional<Motion> moving;
    const auto flushMotion = [&] {
        if (!moving)
            return;
        for (const Rect& pixels : ChangedCells(*moving)) {
            include(*moving->Was, pixels);
            include(*moving->Is, pixels);
            for (const Motion& partner : moving->Partners) {
                include(*partner.Was, pixels);
                include(*partner.Is, pixels);
            }
        }
        moving.reset();
    };
    TriangleMatch(old, _triangles).Unmatched(unmatched, [&](const Triangle& was, const Triangle& is) {
        if (OnlyShineMoved(was, is)) {
            if (const std::optional<Rect> band = ShinePixels(was, is)) {
                include(was, *band);
                include(is, *band);
            }
        } else if (std::optional<Motion> motion = MotionOf(was, is)) {
            if (!moving || !Joins(*moving, *motion)) {
                flushMotion();
                moving = std::move(motion);
            }
        } else {
            unmatched(was);
            unmatched(is);
        }
    });
    flushMotion();
    return textureChanged ? std::nullopt : std::optional(std::move(parts));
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

/// The side of a square of the screen this wide that a moved triangle's change is told in.
constexpr float CellPixels = 8;
/// Beyond this many texels, a picture's flat blocks are found aside.
constexpr int MostTexelsFoundAtOnce = 256 * 256;

enum class Side { Outside, Inside, Across };

/// Where the rectangle lies against the convex shape: wholly outside it, wholly inside it or across its edge.
Side SideOf(std::span<const Vec2> corners, const Rect& rect) {
    const std::array<Vec2, 4> points{Vec2(rect.X, rect.Y), Vec2(rect.X + rect.Width, rect.Y),
                                     Vec2(rect.X, rect.Y + rect.Height),
                                     Vec2(rect.X + rect.Width, rect.Y + rect.Height)};
    const auto cross = [](Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; };
    const float turn = cross(corners[1] - corners[0], corners[2] - corners[0]);
    if (turn == 0)
        return Side::Outside;
    bool inside = true;
    Vec2 low(INFINITY);
    Vec2 high(-INFINITY);
    for (size_t edge = 0; edge < corners.size(); ++edge) {
        const Vec2 from = corners[edge];
        const Vec2 along = corners[(edge + 1) % corners.size()] - from;
        const auto beyond =
            std::ranges::count_if(points, [&](Vec2 point) { return cross(along, point - from) * turn <= 0; });
        if (beyond == std::ssize(points))
            return Side::Outside;
        inside = inside && beyond == 0;
        low = glm::min(low, from);
        high = glm::max(high, from);
    }
    // Nor does a shape reach past its own bounds.
    if (rect.X >= high.x || rect.Y >= high.y || rect.X + rect.Width <= low.x || rect.Y + rect.Height <= low.y)
        return Side::Outside;
    return inside ? Side::Inside : Side::Across;
}

/// All of the vertices but their places on the screen are the same, and the colour and parameters are alike at
/// every corner, so that what a pixel shows depends only on the texel it samples.
bool OnlyPlacesDiffer(const std::array<PackedVertex, 3>& was, const std::array<PackedVertex, 3>& is) {
    constexpr size_t Rest = offsetof(PackedVertex, U);
    constexpr size_t Colour = offsetof(PackedVertex, ParameterA);
    for (size_t corner = 0; corner < 3; ++corner) {
        const auto* a = reinterpret_cast<const char*>(&was[corner]);
        const auto* b = reinterpret_cast<const char*>(&is[corner]);
        const auto* first = reinterpret_cast<const char*>(&is[0]);
        if (std::memcmp(a + Rest, b + Rest, sizeof(PackedVertex) - Rest) != 0 ||
            std::memcmp(b + Colour, first + Colour, sizeof(PackedVertex) - Colour) != 0)
            return false;
    }
    return true;
}

bool SamePlace(const PackedVertex& a, const PackedVertex& b) {
    return a.X == b.X && a.Y == b.Y && a.U == b.U && a.V == b.V;
}

}

const FlatTexels* ShownFrame::FlatOf(const Texture& picture) {
    Flatness& known = _flatness[&picture];
    if (known.Picture.expired() || known.Picture.lock().get() != &picture) {
        std::shared_ptr<const Texture> held = picture.shared_from_this();
        known.Picture = held;
        const bool aside = picture.Width() * picture.Height() > MostTexelsFoundAtOnce;
        known.Found = std::async(aside ? std::launch::async : std::launch::deferred, [held] {
                          return std::make_shared<const FlatTexels>(*held);
                      }).share();
        std::erase_if(_flatness, [](const auto& entry) { return entry.second.Picture.expired(); });
        return FlatOf(picture);
    }
    if (known.Found.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
        return nullptr;
    return known.Found.get().get();
}

std::optional<ShownFrame::Motion> ShownFrame::MotionOf(const Triangle& was, const Triangle& is) const {
    const Pass& pass = _passes[is.Pass];
    if (was.Picture != is.Picture || was.Revision != is.Revision || was.Pass != is.Pass || was.Clip != is.Clip ||
        was.Stencil != is.Stencil || pass.Target || pass.Graded || pass.Roll != 0 ||
        is.Picture->GetKind() != Texture::Kind::Picture || !OnlyPlacesDiffer(was.Corners, is.Corners))
        return std::nullopt;
    const Vec2 scale(static_cast<float>(_width) / pass.View.Width, static_cast<float>(_height) / pass.View.Height);
    const Vec2 texels(static_cast<float>(is.Picture->Width()), static_cast<float>(is.Picture->Height()));
    Motion motion{&was, &is};
    for (size_t which = 0; which < 2; ++which) {
        const Triangle& triangle = which == 0 ? was : is;
        Place& place = motion.Places[which];
        for (const PackedVertex& vertex : triangle.Corners)
            place.Corners.push_back((Vec2(vertex.X, vertex.Y) - Vec2(pass.View.X, pass.View.Y)) * scale);
        const glm::mat2 pixels{place.Corners[1] - place.Corners[0], place.Corners[2] - place.Corners[0]};
        if (std::abs(glm::determinant(pixels)) < 1e-3f)
            return std::nullopt;
        const auto texel = [&](size_t corner) {
            return Vec2(triangle.Corners[corner].U, triangle.Corners[corner].V) * texels;
        };
        place.Origin = place.Corners[0];
        place.Texel = texel(0);
        place.Steps = glm::mat2{texel(1) - texel(0), texel(2) - texel(0)} * glm::inverse(pixels);
    }
    return motion;
}

// The two triangles of a quad, drawn one after the other, share an edge and their texels' places: together they are
// one shape, and the pixels along that edge, which pass from one to the other as the quad moves, sample it alike.
bool ShownFrame::Joins(Motion& motion, const Motion& next) {
    if (motion.Places[0].Corners.size() != 3 || next.Was->Picture != motion.Was->Picture)
        return false;
    std::array<std::vector<Vec2>, 2> joined;
    for (size_t which = 0; which < 2; ++which) {
        const Triangle& first = which == 0 ? *motion.Was : *motion.Is;
        const Triangle& second = which == 0 ? *next.Was : *next.Is;
        // The corner of the second that the first lacks, and the edge of the first that both share.
        std::optional<size_t> apart;
        int shared = 0;
        for (size_t corner = 0; corner < 3; ++corner) {
            const bool inFirst = std::ranges::any_of(
                first.Corners, [&](const PackedVertex& vertex) { return SamePlace(vertex, second.Corners[corner]); });
            shared += inFirst ? 1 : 0;
            if (!inFirst)
                apart = corner;
        }
        if (shared != 2 || !apart)
            return false;
        const Place& place = motion.Places[which];
        const Vec2 corner = next.Places[which].Corners[*apart];
        const Vec2 texel = place.Texel + place.Steps * (corner - place.Origin);
        const Vec2 actual = next.Places[which].Texel + next.Places[which].Steps * (corner - next.Places[which].Origin);
        if (glm::any(glm::greaterThan(glm::abs(texel - actual), Vec2(1e-2f))))
            return false;
        // The new corner goes between those of the shared edge, where the first has its third corner opposite.
        std::vector<Vec2>& shape = joined[which];
        for (size_t index = 0; index < 3; ++index) {
            const PackedVertex& from = first.Corners[index];
            const PackedVertex& to = first.Corners[(index + 1) % 3];
            shape.push_back(place.Corners[index]);
            const auto isShared = [&](const PackedVertex& vertex) {
                return std::ranges::any_of(second.Corners,
                                           [&](const PackedVertex& other) { return SamePlace(vertex, other); });
            };
            if (isShared(from) && isShared(to))
                shape.push_back(corner);
        }
        // Only a convex shape is told inside from outside by its edges.
        const auto cross = [](Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; };
        float turn = 0;
        for (size_t index = 0; index < shape.size(); ++index) {
            const float bend = cross(shape[(index + 1) % shape.size()] - shape[index],
                                     shape[(index + 2) % shape.size()] - shape[(index + 1) % shape.size()]);
            if (bend * turn < 0 || bend == 0)
                return false;
            turn = bend;
        }
    }
    for (size_t which = 0; which < 2; ++which)
        motion.Places[which].Corners = std::move(joined[which]);
    motion.Partners.push_back(next);
    return true;
}

std::vector<Rect> ShownFrame::ChangedCells(const Motion& motion) {
    const FlatTexels* flat = FlatOf(*motion.Is->Picture);
    // A coarser level sampled reaches further: each of its texels is the mean of a block of the finest, and the
    // filter blends two of them and two levels. Beyond a texel a pixel, twice the texels a pixel covers, three times.
    const auto reachOf = [](const Place& place) {
        const float texelsPerPixel = std::max(glm::length(place.Steps[0]), glm::length(place.Steps[1]));
        return 6 * std::max(texelsPerPixel, 1.0f) + 1;
    };
    const float reach = std::max(reachOf(motion.Places[0]), reachOf(motion.Places[1]));
    const auto texelsOf = [&](const Place& place, const Rect& rect) {
        Vec2 low(INFINITY);
        Vec2 high(-INFINITY);
        for (const Vec2& point :
             {Vec2(rect.X, rect.Y), Vec2(rect.X + rect.Width, rect.Y), Vec2(rect.X, rect.Y + rect.Height),
              Vec2(rect.X + rect.Width, rect.Y + rect.Height)}) {
            const Vec2 texel = place.Texel + place.Steps * (point - place.Origin);
            low = glm::min(low, texel);
            high = glm::max(high, texel);
        }
        return Rect::FromMinMax(low - reach, high + reach);
    };

    Vec2 low(INFINITY);
    Vec2 high(-INFINITY);
    for (const Place& place : motion.Places) {
        for (const Vec2& corner : place.Corners) {
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
    }
    const Rect around = Rect::FromMinMax(low - MarginPixels, high + MarginPixels);
    const int left = static_cast<int>(std::floor(around.X / CellPixels));
    const int bottom = static_cast<int>(std::floor(around.Y / CellPixels));
    const int right = static_cast<int>(std::ceil((around.X + around.Width) / CellPixels));
    const int top = static_cast<int>(std::ceil((around.Y + around.Height) / CellPixels));
    std::vector<Rect> changed;
    std::vector<Rect> runs;
    for (int row = bottom; row < top; ++row) {
        runs.clear();
        for (int column = left; column < right; ++column) {
            const Rect cell{static_cast<float>(column) * CellPixels, static_cast<float>(row) * CellPixels, CellPixels,
                            CellPixels};
            const Rect reached = cell.Intersection(around);
            if (reached.IsEmpty())
                continue;
            // The pixels whose centres lie in the cell, and a margin for the rasteriser's rounding.
            const Rect near =
                Rect::FromMinMax(Vec2(reached.X, reached.Y) - MarginPixels,
                                 Vec2(reached.X + reached.Width, reached.Y + reached.Height) + MarginPixels);
            const Side before = SideOf(motion.Places[0].Corners, near);
            const Side after = SideOf(motion.Places[1].Corners, near);
            const bool alike = (before == Side::Outside && after == Side::Outside) ||
                               (before == Side::Inside && after == Side::Inside && flat &&
                                flat->IsFlat(texelsOf(motion.Places[0], near).Union(texelsOf(motion.Places[1], near))));
            if (alike)
                continue;
            // Runs of changed cells along a row are one rectangle.
            if (!runs.empty() && runs.back().X + runs.back().Width == reached.X && runs.back().Y == reached.Y &&
                runs.back().Height == reached.Height)
                runs.back().Width += reached.Width;
            else
                runs.push_back(reached);
        }
        // And so are runs alike from row to row: merged later, rows of the edges that a shape's sides cross would
        // otherwise grow into its whole bounds, a little at a time.
        for (const Rect& run : runs) {
            const auto below = std::ranges::find_if(changed, [&](const Rect& rect) {
                return rect.X == run.X && rect.Width == run.Width && rect.Y + rect.Height == run.Y;
            });
            if (below != changed.end())
                below->Height += run.Height;
            else
                changed.push_back(run);
        }
    }
    return changed;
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
                         const std::vector<std::array<std::uint32_t, 3>>& corners, const std::vector<Rect>& parts) {
    for (const Piece& piece : held) {
        const auto shown = std::span(_triangles).subspan(piece.First, piece.Count);
        // Triangle by triangle, since parts drawn apart may together hold a piece that none holds alone.
        bool drawnAnyway = true;
        for (size_t index = 0; index < piece.Count && drawnAnyway; ++index) {
            Triangle fresh = shown[index];
            for (size_t corner = 0; corner < 3; ++corner)
                fresh.Corners[corner] = frame.Vertices[corners[piece.First + index][corner]];
            drawnAnyway = HoldAll(parts, PixelsOf(shown[index], _passes)) && HoldAll(parts, PixelsOf(fresh, _passes));
        }
        if (!drawnAnyway)
            continue;
        for (size_t index = 0; index < piece.Count; ++index) {
            for (size_t corner = 0; corner < 3; ++corner) {
                const std::uint32_t at = corners[piece.First + index][corner];
                _vertices[at] = frame.Vertices[at];
                shown[index].Corners[corner] = frame.Vertices[at];
            }
        }
    }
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
    const std::optional<std::vector<Rect>> parts = ChangedParts(old, oldCovers);
    // So is a turned view that changed, whose triangles lie elsewhere on the screen than their places in the list.
    const bool turned = std::ranges::any_of(_passes, [](const Pass& pass) { return pass.Roll != 0; });
    if (!parts || (turned && !parts->empty()))
        return {Kind::Whole, {}, std::move(unchanged), drawn};
    // A drifting piece that lies where the screen is drawn anyway catches up at no cost, and so does not need a
    // drawing of its own when its drift adds up: the layers of a pulsing button step together.
    CatchUp(frame, held, corners, *parts);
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
        return {Kind::Whole, {}, std::move(unchanged), drawn};
    return {shown.empty() ? Kind::Nothing : Kind::Part, std::move(shown), std::move(unchanged), drawn};
}

}
