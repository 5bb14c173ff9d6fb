#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/affine.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace Pelagrin {

class RenderTexture;
class Texture;

struct Vertex {
    /// In the space of the pass: the world for a camera.
    Vec2 Position;
    /// See `Sprite::UvAt`.
    Vec2 Uv;
    /// Straight alpha.
    Pelagrin::Color Color{1, 1, 1, 1};
};

/// Bottom left, top left, top right, bottom right.
using Quad = std::array<Vertex, 4>;

enum class MaskSide { Inside, Outside };

class ColorLookup;

/// A pass drawn into a picture of its own, which then goes onto the target through a colour lookup.
struct PassGrading {
    std::shared_ptr<const ColorLookup> Lookup;
    /// How much of the pass's own colour stays: 1 all of it, 0 none.
    float Blend = 1;

    bool operator==(const PassGrading&) const = default;
};

/// What one camera or canvas draws into.
struct DrawPass {
    /// The part of the pass's space that fills the target.
    Rect View{0, 0, 1, 1};
    /// Degrees counter-clockwise that the view is turned by, about its centre.
    float Roll = 0;
    std::optional<Color> Clear;
    /// None draws to the screen.
    std::shared_ptr<const RenderTexture> Target;
    std::optional<PassGrading> Grading;
};

struct DrawData;

/// A frame's triangles in painting order, batched as they arrive. It never touches the graphics library.
/// Only a pass, a clip, a mask or a ninth texture starts a new draw call.
class DrawList {
public:
    DrawList();
    DrawList(DrawList&&) noexcept;
    DrawList& operator=(DrawList&&) noexcept;
    ~DrawList();

    /// Empties the list and keeps its memory for the next frame.
    void Reset();
    void BeginPass(DrawPass pass);

    /// The sprite at its own size in world units, with its pivot at the origin of `placement`.
    void AddSprite(const Sprite& sprite, const Affine& placement, const Color& color, const Material& material = {});
    /// The sprite stretched over `rect`, which `placement` then places.
    void AddSprite(const Sprite& sprite, const Rect& rect, const Affine& placement, const Color& color,
                   const Material& material = {});

    /// Without a texture the shapes are plain colour.
    void AddQuad(const Texture* texture, const Quad& quad, const Material& material = {});
    void AddTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                      const Material& material = {});

    /// Covers where the distance field is above `edge` (0 to 1), blurred over `softness` of its range.
    void AddDistanceQuad(const Texture& field, const Quad& quad, float edge, float softness);

    /// Limits drawing to `rect`, within the clips already pushed.
    void PushClip(const Rect& rect);
    void PopClip();
    /// False when nothing inside `bounds` can show through the pass's view and the clips.
    bool IsVisible(const Rect& bounds) const;

    /// What is added from here to `EndMask` is not shown: its opaque parts become the mask.
    void BeginMask();
    /// Until `PopMask`, drawing shows only on that side of the mask. Masks nest eight deep.
    void EndMask(MaskSide side = MaskSide::Inside);
    void PopMask();

    /// The triangles added since `IndexCount` was `firstIndex` paint all of `area`, in the pass's space, opaquely.
    /// Only what is drawn to the screen outside masks counts.
    void MarkCover(std::uint32_t firstIndex, const Rect& area);

    /// What is added from here to `EndPiece` is the drawing of `owner`, which a window follows from frame to frame.
    void BeginPiece(const void* owner);
    void EndPiece();

    int DrawCalls() const;
    /// The pixels that the screen's passes paint, counted once for every layer that paints them, over the pixels of
    /// the screen. Masks that only mark the stencil and the clear before the first pass are left out.
    double Overdraw() const { return OverdrawSince(0); }
    /// The same for what was added since `IndexCount` was `firstIndex`.
    double OverdrawSince(std::uint32_t firstIndex) const;
    int VertexCount() const;
    std::uint32_t IndexCount() const;
    /// Around all that was added since `VertexCount` was `firstVertex`.
    Rect BoundsSince(int firstVertex) const;
    const DrawData& Data() const;

private:
    class Builder;

    bool StackWash(const Color& color);

    std::unique_ptr<Builder> _builder;
};

}
