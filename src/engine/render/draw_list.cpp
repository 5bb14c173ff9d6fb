#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/render/draw_data.h"
#include "engine/render/texture.h"

namespace Pelagrin {

namespace {

constexpr std::array<std::uint16_t, 6> QuadIndices{0, 1, 2, 2, 3, 0};
constexpr size_t MaxMaskDepth = 8;

/// Before the first pass, nothing is outside the view.
constexpr Rect Everywhere{-1e30f, -1e30f, 2e30f, 2e30f};

/// What a pass shows of its space: a rolled view sees past the corners of its upright rectangle.
Rect SeenArea(const DrawPass& pass) {
    if (pass.Roll == 0) {
        return pass.View;
    }
    const float roll = pass.Roll * 3.14159265f / 180;
    const float cosine = std::abs(std::cos(roll));
    const float sine = std::abs(std::sin(roll));
    const Vec2 size = pass.View.Size();
    return Rect::FromCenter(pass.View.Center(), {size.x * cosine + size.y * sine, size.x * sine + size.y * cosine});
}

std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>((value > 0 ? (value < 1 ? value : 1) : 0) * 255 + 0.5f);
}

std::array<std::uint8_t, 4> Premultiplied(const Color& color, bool additive) {
    const float alpha = color.A < 1 ? color.A : 1;
    return {ToByte(color.R * alpha), ToByte(color.G * alpha), ToByte(color.B * alpha), ToByte(additive ? 0 : alpha)};
}

struct Range {
    float Low = std::numeric_limits<float>::max();
    float High = std::numeric_limits<float>::lowest();

    void Include(float value) {
        Low = std::min(Low, value);
        High = std::max(High, value);
    }
};

void ApplyShine(std::span<PackedVertex> vertices, const Material& material) {
    const Vec2 travel = Affine::From({0, 0}, material.ShineAngle).XAxis;
    const auto along = [&](const PackedVertex& vertex) { return vertex.X * travel.x + vertex.Y * travel.y; };
    Range range;
    for (const PackedVertex& vertex : vertices) {
        range.Include(along(vertex));
    }
    const float halfWidth = std::max((range.High - range.Low) * material.ShineWidth / 2, 1e-6f);
    const float centre = std::lerp(range.Low - halfWidth, range.High + halfWidth, material.Shine);
    for (PackedVertex& vertex : vertices) {
        vertex.ParameterA = (along(vertex) - centre) / halfWidth;
        vertex.ParameterB = material.ShineBrightness;
    }
}

void ApplyEffect(std::span<PackedVertex> vertices, const Material& material) {
    const Color& fill = material.Fill;
    for (PackedVertex& vertex : vertices) {
        vertex.Fill = {ToByte(fill.R), ToByte(fill.G), ToByte(fill.B), ToByte(fill.A)};
        vertex.Grey = ToByte(material.Grey);
    }
    if (material.Shines()) {
        ApplyShine(vertices, material);
    }
}

/// A vector that hands out room without clearing it, and keeps that room from frame to frame.
template <typename T>
class Arena {
public:
    T* Take(size_t count) {
        if (_used + count > _items.size()) {
            _items.resize((_used + count) * 2);
        }
        _used += count;
        return _items.data() + _used - count;
    }

    /// Makes room for `count` items before `position`, moving those after it along.
    T* Insert(size_t position, size_t count) {
        Take(count);
        std::move_backward(_items.begin() + static_cast<std::ptrdiff_t>(position),
                           _items.begin() + static_cast<std::ptrdiff_t>(_used - count),
                           _items.begin() + static_cast<std::ptrdiff_t>(_used));
        return _items.data() + position;
    }

    T& operator[](size_t index) { return _items[index]; }
    void Reset() { _used = 0; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(_used); }
    std::span<const T> Used() const { return {_items.data(), _used}; }

private:
    std::vector<T> _items;
    size_t _used = 0;
};

}

class DrawList::Builder {
public:
    struct Mask {
        StencilState Outer;
        int FirstVertex = 0;
        Rect Bounds;
    };

    /// A plain upright quad of the open batch, which an opaque picture drawn later may hide in part. Its texture
    /// coordinates follow x and y alone.
    struct OpenQuad {
        std::uint32_t FirstIndex = 0;
        std::uint32_t FirstVertex = 0;
        size_t Batch = 0;
        /// Its corners as they were placed.
        Vec2 Low;
        Vec2 High;
        /// At those corners.
        Vec2 UvLow;
        Vec2 UvHigh;
    };

    /// Quads further back are seldom under the next one (a tile's block hides its own shadow, drawn just before), and
    /// each is a test for every solid picture.
    static constexpr size_t MostOpenQuads = 8;

    void Reset() {
        Data.Passes.clear();
        Data.Batches.clear();
        Data.Runs.clear();
        Data.Pieces.clear();
        Data.Covers.clear();
        PieceIsOpen = false;
        Vertices.Reset();
        Indices.Reset();
        OpenQuads.clear();
        LastWash.reset();
        Data.CoversScreen = false;
        ResetState();
    }

    void ResetState() {
        Clips.clear();
        Masks.clear();
        SetStencil({});
        UpdateSeen();
    }

    /// Whether any of the quad can show: a test that every sprite takes, kept to a few comparisons.
    bool Shows(const std::array<Vec2, 4>& corners) const {
        float left = corners[0].x;
        float right = left;
        float bottom = corners[0].y;
        float top = bottom;
        for (size_t corner = 1; corner < corners.size(); ++corner) {
            left = std::min(left, corners[corner].x);
            right = std::max(right, corners[corner].x);
            bottom = std::min(bottom, corners[corner].y);
            top = std::max(top, corners[corner].y);
        }
        return left <= SeenHigh.x && right >= SeenLow.x && bottom <= SeenHigh.y && top >= SeenLow.y;
    }

    void UpdateSeen() {
        const Rect view = Data.Passes.empty() ? Everywhere : SeenArea(Data.Passes.back());
        SeenLow = view.Min();
        SeenHigh = view.Max();
        // Only where the view and the clip meet shows; where they do not, nothing does.
        if (!Clips.empty()) {
            SeenLow = glm::max(SeenLow, Clips.back().Min());
            SeenHigh = glm::min(SeenHigh, Clips.back().Max());
        }
    }

    void SetStencil(StencilState stencil) {
        Stencil = stencil;
        EndBatch();
    }

    void EndBatch() {
        _batchIsOpen = false;
        OpenQuads.clear();
        LastWash.reset();
    }

    /// Whether a quad of this state may hide or be hidden: only within a batch without masks, whose clip and
    /// stencil then hold alike for both.
    bool MayHide() const { return Stencil == StencilState{}; }

    void MarkCover(std::uint32_t firstIndex, Rect area) {
        if (Data.Passes.empty() || Data.Passes.back().Target || !MayHide())
            return;
        if (!Clips.empty())
            area = area.Intersection(Clips.back());
        if (!area.IsEmpty())
            Data.Covers.push_back({firstIndex, static_cast<int>(Data.Passes.size()) - 1, area});
    }

    /// Remembers the quad just appended, whose corners go round from `corners[0]`.
    void Remember(const std::array<Vec2, 4>& corners, Vec2 uvAtFirst, Vec2 uvAtThird) {
        if (!MayHide() || !IsUpright(corners))
            return;
        if (OpenQuads.size() == MostOpenQuads)
            OpenQuads.erase(OpenQuads.begin());
        const Vec2 low = glm::min(corners[0], corners[2]);
        const Vec2 high = glm::max(corners[0], corners[2]);
        const bool flipsX = corners[0].x > corners[2].x;
        const bool flipsY = corners[0].y > corners[2].y;
        OpenQuads.push_back({Indices.Count() - 6,
                             Vertices.Count() - 4,
                             Data.Batches.size() - 1,
                             low,
                             high,
                             {flipsX ? uvAtThird.x : uvAtFirst.x, flipsY ? uvAtThird.y : uvAtFirst.y},
                             {flipsX ? uvAtFirst.x : uvAtThird.x, flipsY ? uvAtFirst.y : uvAtThird.y}});
    }

    /// What the open quads would paint inside `hidden` goes, since an opaque picture about to be drawn over them
    /// there paints every pixel of it anew: each quad keeps only the bands around that part.
    void HideUnder(const Rect& hidden) {
        if (!_batchIsOpen || !MayHide())
            return;
        for (size_t index = OpenQuads.size(); index-- > 0;) {
            const OpenQuad quad = OpenQuads[index];
            if (quad.Batch != Data.Batches.size() - 1 || !Overlaps(quad, hidden))
                continue;
            OpenQuads.erase(OpenQuads.begin() + static_cast<std::ptrdiff_t>(index));
            Cut(quad, hidden);
        }
    }

    static bool Overlaps(const OpenQuad& quad, const Rect& area) {
        return quad.Low.x < area.X + area.Width && area.X < quad.High.x && quad.Low.y < area.Y + area.Height &&
               area.Y < quad.High.y;
    }

    static bool IsUpright(const std::array<Vec2, 4>& corners) {
        return corners[0].x == corners[1].x && corners[2].x == corners[3].x && corners[0].y == corners[3].y &&
               corners[1].y == corners[2].y;
    }

    /// Records the triangles and returns their vertices, with only the slot and the shading set.
    std::span<PackedVertex> Append(const Texture* texture, Shading shading, size_t vertexCount,
                                   std::span<const std::uint16_t> indices) {
        if (!texture) {
            texture = &Texture::White();
        }
        if (!_batchIsOpen || texture != _runTexture || shading != Data.Runs.back().Shading) {
            BeginRun(*texture, shading);
        }
        DrawRun& run = Data.Runs.back();
        run.IndexCount += static_cast<std::uint32_t>(indices.size());

        const std::uint32_t base = Vertices.Count();
        std::uint32_t* target = Indices.Take(indices.size());
        for (const std::uint16_t index : indices) {
            *target++ = base + index;
        }
        const std::span vertices(Vertices.Take(vertexCount), vertexCount);
        for (PackedVertex& vertex : vertices) {
            vertex = {};
            vertex.Slot = run.Slot;
            vertex.Shading = shading;
        }
        return vertices;
    }

    std::span<PackedVertex> Append(const Texture* texture, Shading shading, std::span<const Vertex> vertices,
                                   std::span<const std::uint16_t> indices, bool additive) {
        const std::span packed = Append(texture, shading, vertices.size(), indices);
        for (size_t i = 0; i < vertices.size(); ++i) {
            Place(packed[i], vertices[i].Position, vertices[i].Uv);
            packed[i].Tint = Premultiplied(vertices[i].Color, additive);
        }
        return packed;
    }

    static void Place(PackedVertex& vertex, Vec2 position, Vec2 uv) {
        vertex.X = position.x;
        vertex.Y = position.y;
        vertex.U = uv.x;
        vertex.V = uv.y;
    }

    /// An opaque quad that fills the screen hides all that the screen's passes drew before it, so that goes: the
    /// picture behind a full-screen one costs no fill, and its pages count as undrawn. `corners` go round the quad.
    void CoverScreen(const std::array<Vec2, 4>& corners) {
        if (Data.Passes.empty() || Data.Passes.back().Target || !Clips.empty() || !Masks.empty() ||
            Stencil != StencilState{}) {
            return;
        }
        // A placement without a turn may still leave the corners a rounding apart.
        const auto same = [](float a, float b) { return std::abs(a - b) <= 1e-4f * (1 + std::abs(a) + std::abs(b)); };
        const bool isUpright = same(corners[0].x, corners[1].x) && same(corners[2].x, corners[3].x) &&
                               same(corners[0].y, corners[3].y) && same(corners[1].y, corners[2].y);
        const Rect view = SeenArea(Data.Passes.back());
        const Rect covered =
            Rect::FromMinMax({std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y)},
                             {std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y)});
        if (!isUpright || covered.X > view.X || covered.Y > view.Y || covered.X + covered.Width < view.X + view.Width ||
            covered.Y + covered.Height < view.Y + view.Height) {
            return;
        }
        std::erase_if(Data.Batches, [this](const DrawBatch& batch) { return !Data.Passes[batch.Pass].Target; });
        EndBatch();
        // A graded pass is laid over the screen as a picture of its own, through which the screen may show.
        Data.CoversScreen = !Data.Passes.back().Grading;
    }

private:
    /// Replaces the quad with the parts of it outside `hidden`: a band below, one above, and one on either side
    /// between them. The first takes the quad's own place; the others follow it in the painting order.
    void Cut(const OpenQuad& quad, const Rect& hidden) {
        const float left = quad.Low.x;
        const float right = quad.High.x;
        const float bottom = quad.Low.y;
        const float top = quad.High.y;
        const float holeLeft = std::max(hidden.X, left);
        const float holeRight = std::min(hidden.X + hidden.Width, right);
        const float holeBottom = std::max(hidden.Y, bottom);
        const float holeTop = std::min(hidden.Y + hidden.Height, top);
        // Corners as they stand, so that the parts meet the quad's own edges exactly.
        std::array<std::array<Vec2, 2>, 4> parts{};
        size_t count = 0;
        const auto keep = [&](float x0, float y0, float x1, float y1) {
            if (x1 > x0 && y1 > y0)
                parts[count++] = {Vec2(x0, y0), Vec2(x1, y1)};
        };
        keep(left, bottom, right, holeBottom);
        keep(left, holeTop, right, top);
        keep(left, holeBottom, holeLeft, holeTop);
        keep(holeRight, holeBottom, right, holeTop);

        if (count == 0) {
            for (std::uint32_t index = 0; index < 6; ++index)
                Indices[quad.FirstIndex + index] = quad.FirstVertex;
            return;
        }
        const PackedVertex model = Vertices[quad.FirstVertex];
        const auto uvAt = [&](Vec2 point) {
            const Vec2 share = (point - quad.Low) / (quad.High - quad.Low);
            return quad.UvLow + (quad.UvHigh - quad.UvLow) * share;
        };
        const auto placeQuad = [&](std::uint32_t firstVertex, const std::array<Vec2, 2>& part) {
            const auto [low, high] = part;
            const std::array<Vec2, 4> corners{low, Vec2(low.x, high.y), high, Vec2(high.x, low.y)};
            for (size_t corner = 0; corner < corners.size(); ++corner) {
                PackedVertex& vertex = Vertices[firstVertex + corner];
                vertex = model;
                Place(vertex, corners[corner], uvAt(corners[corner]));
            }
        };
        placeQuad(quad.FirstVertex, parts[0]);
        if (count == 1)
            return;

        const auto added = static_cast<std::uint32_t>(6 * (count - 1));
        const std::uint32_t firstAdded = quad.FirstIndex + 6;
        std::uint32_t* indices = Indices.Insert(firstAdded, added);
        for (size_t part = 1; part < count; ++part) {
            const std::uint32_t firstVertex = Vertices.Count();
            Vertices.Take(4);
            placeQuad(firstVertex, parts[part]);
            for (const std::uint16_t index : QuadIndices)
                *indices++ = firstVertex + index;
        }
        const DrawBatch& batch = Data.Batches.back();
        for (DrawRun& run : std::span(Data.Runs).subspan(batch.FirstRun, batch.RunCount)) {
            if (run.FirstIndex >= firstAdded)
                run.FirstIndex += added;
            else if (firstAdded <= run.FirstIndex + run.IndexCount)
                run.IndexCount += added;
        }
        for (OpenQuad& other : OpenQuads) {
            if (other.FirstIndex >= firstAdded)
                other.FirstIndex += added;
        }
        for (auto cover = Data.Covers.rbegin(); cover != Data.Covers.rend() && cover->FirstIndex >= firstAdded; ++cover)
            cover->FirstIndex += added;
        // The parts belong to the piece that drew the quad; later pieces move along.
        for (auto piece = Data.Pieces.rbegin(); piece != Data.Pieces.rend(); ++piece) {
            const bool isOpen = PieceIsOpen && piece == Data.Pieces.rbegin();
            if (piece->FirstIndex >= firstAdded) {
                piece->FirstIndex += added;
                piece->EndIndex += isOpen ? 0 : added;
            } else {
                if (!isOpen && piece->EndIndex >= firstAdded)
                    piece->EndIndex += added;
                break;
            }
        }
    }

public:
    std::uint8_t InnermostMaskBit() const {
        return static_cast<std::uint8_t>(1U << (std::min(Masks.size(), MaxMaskDepth) - 1));
    }

    /// Whether the upright quad covers all that the pass shows, and no clip or mask can tell it from one that does.
    bool CoversView(const std::array<Vec2, 4>& corners) const {
        if (Data.Passes.empty() || !MayHide() || !IsUpright(corners))
            return false;
        const Rect view = SeenArea(Data.Passes.back());
        const Vec2 low = glm::min(corners[0], corners[2]);
        const Vec2 high = glm::max(corners[0], corners[2]);
        return low.x <= view.X && low.y <= view.Y && high.x >= view.X + view.Width && high.y >= view.Y + view.Height;
    }

    /// A plain colour over the whole view, the last quad of the open batch: the dimmer of a popup, a fade.
    struct Wash {
        std::uint32_t FirstVertex = 0;
        /// The index count just after it, so that anything added since shows.
        std::uint32_t IndexEnd = 0;
        size_t Batch = 0;
    };

    /// The wash that the next quad would lie straight on, if any.
    std::optional<Wash> OpenWash() const {
        if (!LastWash || !_batchIsOpen || LastWash->IndexEnd != Indices.Count() ||
            LastWash->Batch != Data.Batches.size() - 1)
            return std::nullopt;
        return LastWash;
    }

    DrawData Data;
    bool PieceIsOpen = false;
    std::optional<Wash> LastWash;
    std::vector<OpenQuad> OpenQuads;
    Arena<PackedVertex> Vertices;
    Arena<std::uint32_t> Indices;
    std::vector<Rect> Clips;
    std::vector<Mask> Masks;
    StencilState Stencil;
    /// The corners of what the last pass sees within the innermost clip, kept for `IsVisible` and `Shows`, which
    /// every sprite asks.
    Vec2 SeenLow = Everywhere.Min();
    Vec2 SeenHigh = Everywhere.Max();

private:
    void BeginBatch() {
        if (Data.Passes.empty()) {
            Data.Passes.emplace_back();
        }
        DrawBatch& batch = Data.Batches.emplace_back();
        batch.Pass = static_cast<int>(Data.Passes.size()) - 1;
        batch.Stencil = Stencil;
        batch.FirstRun = static_cast<int>(Data.Runs.size());
        if (!Clips.empty()) {
            batch.Clip = Clips.back();
        }
        _batchIsOpen = true;
    }

    void BeginRun(const Texture& texture, Shading shading) {
        if (!_batchIsOpen) {
            BeginBatch();
        }
        const std::uint8_t slot = SlotFor(texture);
        ++Data.Batches.back().RunCount;
        Data.Runs.push_back({Indices.Count(), 0, slot, shading});
        _runTexture = &texture;
    }

    std::uint8_t SlotFor(const Texture& texture) {
        DrawBatch& batch = Data.Batches.back();
        for (int slot = 0; slot < batch.TextureCount; ++slot) {
            if (batch.Textures[slot].get() == &texture) {
                return static_cast<std::uint8_t>(slot);
            }
        }
        if (batch.TextureCount == DrawBatch::MaxTextures) {
            BeginBatch();
            return SlotFor(texture);
        }
        batch.Textures[batch.TextureCount] = texture.shared_from_this();
        return static_cast<std::uint8_t>(batch.TextureCount++);
    }

    bool _batchIsOpen = false;
    const Texture* _runTexture = nullptr;
};

DrawList::DrawList() : _builder(std::make_unique<Builder>()) {}
DrawList::DrawList(DrawList&&) noexcept = default;
DrawList& DrawList::operator=(DrawList&&) noexcept = default;
DrawList::~DrawList() = default;

void DrawList::Reset() {
    _builder->Reset();
}

void DrawList::BeginPass(DrawPass pass) {
    _builder->Data.Passes.push_back(std::move(pass));
    _builder->ResetState();
}

void DrawList::AddSprite(const Sprite& sprite, const Affine& placement, const Color& color, const Material& material) {
    AddSprite(sprite, sprite.Bounds(), placement, color, material);
}

void DrawList::AddSprite(const Sprite& sprite, const Rect& rect, const Affine& placement, const Color& color,
                         const Material& material) {
    if (!sprite || color.A <= 0) {
        return;
    }
    const bool hasEffect = material.HasEffect();
    // Only the part that shows is drawn: the rest is transparent, even where filtered, and would cost fill alone.
    const Rect& shown = sprite.Shown();
    const float left = rect.X + rect.Width * shown.X;
    const float bottom = rect.Y + rect.Height * shown.Y;
    const float right = rect.X + rect.Width * (shown.X + shown.Width);
    const float top = rect.Y + rect.Height * (shown.Y + shown.Height);
    const std::array corners{placement.Point({left, bottom}), placement.Point({left, top}),
                             placement.Point({right, top}), placement.Point({right, bottom})};
    // A picture wholly outside the view or the clip paints nothing, such as a stage's tiles waiting beside the screen
    // for their opening.
    if (!_builder->Shows(corners))
        return;
    if (sprite.IsOpaque() && color.A >= 1 && !material.Additive && !hasEffect) {
        _builder->CoverScreen(corners);
    }
    const bool isWash =
        sprite.Page() == &Texture::White() && !material.Additive && !hasEffect && _builder->CoversView(corners);
    if (isWash && color.A < 1 && StackWash(color))
        return;
    const bool isSolidWhere = !sprite.Solid().IsEmpty() && color.A >= 1 && !material.Additive && !hasEffect;
    std::optional<Rect> solidArea;
    if (isSolidWhere && Builder::IsUpright(corners)) {
        const Rect& solid = sprite.Solid();
        const Vec2 a = placement.Point({rect.X + rect.Width * solid.X, rect.Y + rect.Height * solid.Y});
        const Vec2 b = placement.Point(
            {rect.X + rect.Width * (solid.X + solid.Width), rect.Y + rect.Height * (solid.Y + solid.Height)});
        solidArea = Rect::FromMinMax(glm::min(a, b), glm::max(a, b));
        _builder->HideUnder(*solidArea);
    }
    const std::span vertices =
        _builder->Append(sprite.Page(), hasEffect ? Shading::Effect : Shading::Plain, 4, QuadIndices);
    if (solidArea)
        _builder->MarkCover(_builder->Indices.Count() - static_cast<std::uint32_t>(QuadIndices.size()), *solidArea);
    const Vec2 low = sprite.UvAt({shown.X, shown.Y});
    const Vec2 high = sprite.UvAt({shown.X + shown.Width, shown.Y + shown.Height});
    Builder::Place(vertices[0], corners[0], low);
    Builder::Place(vertices[1], corners[1], {low.x, high.y});
    Builder::Place(vertices[2], corners[2], high);
    Builder::Place(vertices[3], corners[3], {high.x, low.y});
    const auto tint = Premultiplied(color, material.Additive);
    for (PackedVertex& vertex : vertices) {
        vertex.Tint = tint;
    }
    if (hasEffect) {
        ApplyEffect(vertices, material);
    } else {
        _builder->Remember(corners, low, high);
    }
    if (isWash)
        _builder->LastWash =
            Builder::Wash{_builder->Vertices.Count() - 4, _builder->Indices.Count(), _builder->Data.Batches.size() - 1};
}

// Premultiplied colours compose: a wash over a wash is one wash, so two dimmers stacked cost one screenful.
bool DrawList::StackWash(const Color& color) {
    const std::optional<Builder::Wash> below = _builder->OpenWash();
    if (!below)
        return false;
    const float alpha = color.A > 0 ? color.A : 0;
    const std::array<float, 4> over{color.R * alpha, color.G * alpha, color.B * alpha, alpha};
    for (std::uint32_t corner = 0; corner < 4; ++corner) {
        std::array<std::uint8_t, 4>& tint = _builder->Vertices[below->FirstVertex + corner].Tint;
        for (size_t channel = 0; channel < tint.size(); ++channel)
            tint[channel] = ToByte(over[channel] + static_cast<float>(tint[channel]) / 255 * (1 - alpha));
    }
    return true;
}

void DrawList::AddQuad(const Texture* texture, const Quad& quad, const Material& material) {
    AddTriangles(texture, quad, QuadIndices, material);
}

void DrawList::AddTriangles(const Texture* texture, std::span<const Vertex> vertices,
                            std::span<const std::uint16_t> indices, const Material& material) {
    if (indices.empty()) {
        return;
    }
    const bool hasEffect = material.HasEffect();
    const std::span packed =
        _builder->Append(texture, hasEffect ? Shading::Effect : Shading::Plain, vertices, indices, material.Additive);
    if (hasEffect) {
        ApplyEffect(packed, material);
    }
}

void DrawList::AddDistanceQuad(const Texture& field, const Quad& quad, float edge, float softness) {
    for (PackedVertex& vertex : _builder->Append(&field, Shading::Distance, quad, QuadIndices, false)) {
        vertex.ParameterA = edge;
        vertex.ParameterB = softness;
    }
}

void DrawList::PushClip(const Rect& rect) {
    auto& clips = _builder->Clips;
    clips.push_back(clips.empty() ? rect : clips.back().Intersection(rect));
    _builder->UpdateSeen();
    _builder->EndBatch();
}

void DrawList::PopClip() {
    _builder->Clips.pop_back();
    _builder->UpdateSeen();
    _builder->EndBatch();
}

bool DrawList::IsVisible(const Rect& bounds) const {
    const Vec2 low = _builder->SeenLow;
    const Vec2 high = _builder->SeenHigh;
    return bounds.X <= high.x && low.x <= bounds.X + bounds.Width && bounds.Y <= high.y &&
           low.y <= bounds.Y + bounds.Height;
}

void DrawList::BeginMask() {
    _builder->Masks.push_back({_builder->Stencil, VertexCount(), {}});
    _builder->SetStencil({StencilState::Action::Write, _builder->InnermostMaskBit(), 0});
}

void DrawList::EndMask(MaskSide side) {
    Builder::Mask& mask = _builder->Masks.back();
    mask.Bounds = BoundsSince(mask.FirstVertex);
    const std::uint8_t bit = _builder->InnermostMaskBit();
    StencilState test = mask.Outer;
    test.Bits |= bit;
    test.Expected |= side == MaskSide::Inside ? bit : 0;
    _builder->SetStencil(test);
}

void DrawList::PopMask() {
    const Builder::Mask mask = _builder->Masks.back();
    if (!mask.Bounds.IsEmpty()) {
        // A margin, so that rounding at the edges leaves no stray bit for the next mask.
        const Rect bounds = Rect::FromCenter(mask.Bounds.Center(), mask.Bounds.Size() * 1.02f);
        _builder->SetStencil({StencilState::Action::Erase, _builder->InnermostMaskBit(), 0});
        AddSprite(Sprite::White(), bounds, {}, {1, 1, 1, 1});
    }
    _builder->Masks.pop_back();
    _builder->SetStencil(mask.Outer);
}

void DrawList::MarkCover(std::uint32_t firstIndex, const Rect& area) {
    _builder->MarkCover(firstIndex, area);
}

void DrawList::BeginPiece(const void* owner) {
    _builder->Data.Pieces.push_back({owner, _builder->Indices.Count(), 0});
    _builder->PieceIsOpen = true;
}

void DrawList::EndPiece() {
    if (!std::exchange(_builder->PieceIsOpen, false))
        return;
    DrawPiece& piece = _builder->Data.Pieces.back();
    piece.EndIndex = _builder->Indices.Count();
    if (piece.EndIndex == piece.FirstIndex)
        _builder->Data.Pieces.pop_back();
}

int DrawList::DrawCalls() const {
    return static_cast<int>(_builder->Data.Batches.size());
}

double DrawList::OverdrawSince(std::uint32_t firstIndex) const {
    const DrawData& data = Data();
    double painted = 0;
    for (const DrawBatch& batch : data.Batches) {
        const DrawPass& pass = data.Passes[batch.Pass];
        const double viewArea = static_cast<double>(pass.View.Width) * pass.View.Height;
        if (pass.Target || batch.Stencil.Does != StencilState::Action::Test || viewArea <= 0)
            continue;
        const Rect visible = batch.Clip ? batch.Clip->Intersection(pass.View) : pass.View;
        if (visible.IsEmpty())
            continue;
        for (const DrawRun& run : std::span(data.Runs).subspan(batch.FirstRun, batch.RunCount)) {
            const std::uint32_t first = std::max(run.FirstIndex, firstIndex);
            for (std::uint32_t index = first; index + 2 < run.FirstIndex + run.IndexCount; index += 3) {
                const PackedVertex& a = data.Vertices[data.Indices[index]];
                const PackedVertex& b = data.Vertices[data.Indices[index + 1]];
                const PackedVertex& c = data.Vertices[data.Indices[index + 2]];
                const double area = std::abs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
                // What lies outside the view or the clip is not painted; the share of the bounds that lies inside
                // stands for the share of the triangle.
                const Rect bounds = Rect::FromMinMax({std::min({a.X, b.X, c.X}), std::min({a.Y, b.Y, c.Y})},
                                                     {std::max({a.X, b.X, c.X}), std::max({a.Y, b.Y, c.Y})});
                const double boundsArea = static_cast<double>(bounds.Width) * bounds.Height;
                if (boundsArea <= 0)
                    continue;
                const Rect inside = bounds.Intersection(visible);
                if (!inside.IsEmpty())
                    painted += area * (static_cast<double>(inside.Width) * inside.Height / boundsArea) / viewArea;
            }
        }
    }
    return painted;
}

std::uint32_t DrawList::IndexCount() const {
    return _builder->Indices.Count();
}

int DrawList::VertexCount() const {
    return static_cast<int>(_builder->Vertices.Count());
}

Rect DrawList::BoundsSince(int firstVertex) const {
    Range x;
    Range y;
    for (const PackedVertex& vertex : _builder->Vertices.Used().subspan(firstVertex)) {
        x.Include(vertex.X);
        y.Include(vertex.Y);
    }
    return x.Low <= x.High ? Rect::FromMinMax({x.Low, y.Low}, {x.High, y.High}) : Rect{};
}

const DrawData& DrawList::Data() const {
    _builder->Data.Vertices = _builder->Vertices.Used();
    _builder->Data.Indices = _builder->Indices.Used();
    return _builder->Data;
}

}
