#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/draw_data.h"
#include "engine/render/texture.h"

namespace Pelagrin {

namespace {

constexpr std::array<std::uint16_t, 6> QuadIndices{0, 1, 2, 2, 3, 0};
constexpr size_t MaxMaskDepth = 8;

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

    void Reset() {
        Data.Passes.clear();
        Data.Batches.clear();
        Data.Runs.clear();
        Vertices.Reset();
        Indices.Reset();
        ResetState();
    }

    void ResetState() {
        Clips.clear();
        Masks.clear();
        SetStencil({});
    }

    void SetStencil(StencilState stencil) {
        Stencil = stencil;
        EndBatch();
    }

    void EndBatch() { _batchIsOpen = false; }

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

    std::uint8_t InnermostMaskBit() const {
        return static_cast<std::uint8_t>(1U << (std::min(Masks.size(), MaxMaskDepth) - 1));
    }

    DrawData Data;
    Arena<PackedVertex> Vertices;
    Arena<std::uint32_t> Indices;
    std::vector<Rect> Clips;
    std::vector<Mask> Masks;
    StencilState Stencil;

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
    const std::span vertices =
        _builder->Append(sprite.Page(), hasEffect ? Shading::Effect : Shading::Plain, 4, QuadIndices);
    const Vec2 low = sprite.UvAt({0, 0});
    const Vec2 high = sprite.UvAt({1, 1});
    const float right = rect.X + rect.Width;
    const float top = rect.Y + rect.Height;
    Builder::Place(vertices[0], placement.Point({rect.X, rect.Y}), low);
    Builder::Place(vertices[1], placement.Point({rect.X, top}), {low.x, high.y});
    Builder::Place(vertices[2], placement.Point({right, top}), high);
    Builder::Place(vertices[3], placement.Point({right, rect.Y}), {high.x, low.y});
    const auto tint = Premultiplied(color, material.Additive);
    for (PackedVertex& vertex : vertices) {
        vertex.Tint = tint;
    }
    if (hasEffect) {
        ApplyEffect(vertices, material);
    }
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
    _builder->EndBatch();
}

void DrawList::PopClip() {
    _builder->Clips.pop_back();
    _builder->EndBatch();
}

bool DrawList::IsVisible(const Rect& bounds) const {
    const auto touches = [&](const Rect& area) {
        return bounds.X <= area.X + area.Width && area.X <= bounds.X + bounds.Width &&
               bounds.Y <= area.Y + area.Height && area.Y <= bounds.Y + bounds.Height;
    };
    const auto& passes = _builder->Data.Passes;
    const auto& clips = _builder->Clips;
    return (passes.empty() || touches(SeenArea(passes.back()))) && (clips.empty() || touches(clips.back()));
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

int DrawList::DrawCalls() const {
    return static_cast<int>(_builder->Data.Batches.size());
}

double DrawList::Overdraw() const {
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
            for (std::uint32_t index = run.FirstIndex; index + 2 < run.FirstIndex + run.IndexCount; index += 3) {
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
