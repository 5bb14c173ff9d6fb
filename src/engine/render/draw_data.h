#pragma once

#include "engine/render/draw_list.h"

namespace Pelagrin {

/// Every distance field is a square of this many pixels, and goes from 0 to 1 over `DistanceFieldRange` of them.
inline constexpr int DistanceFieldPageSize = 2048;
inline constexpr int DistanceFieldRange = 32;

/// The fragment work that a triangle needs.
enum class Shading : std::uint8_t { Plain, Effect, Distance };

/// A vertex as the shaders read it.
struct PackedVertex {
    float X, Y, U, V;
    /// Effect: the place across the band of light (-1 to 1 within it) and its brightness. Distance: edge and softness.
    float ParameterA, ParameterB;
    /// Premultiplied; zero alpha with colour left in it adds light.
    std::array<std::uint8_t, 4> Tint;
    std::array<std::uint8_t, 4> Fill;
    std::uint8_t Slot;
    Pelagrin::Shading Shading;
    std::uint8_t Grey;
    std::uint8_t Unused;
};

/// Each nesting level of masks owns one bit of the stencil buffer.
struct StencilState {
    enum class Action : std::uint8_t { Test, Write, Erase };

    Action Does = Action::Test;
    std::uint8_t Bits = 0;
    std::uint8_t Expected = 0;

    bool operator==(const StencilState&) const = default;
};

/// Consecutive triangles of a batch that share a texture and a shading.
struct DrawRun {
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
    std::uint8_t Slot = 0;
    Pelagrin::Shading Shading = Shading::Plain;
};

/// One draw call.
struct DrawBatch {
    static constexpr int MaxTextures = 8;

    int Pass = 0;
    std::optional<Rect> Clip;
    StencilState Stencil;
    std::array<std::shared_ptr<const Texture>, MaxTextures> Textures;
    int TextureCount = 0;
    int FirstRun = 0;
    int RunCount = 0;
};

/// The triangles that one drawn thing (a node's renderer) added, so that a window can tell it from one frame to the
/// next.
struct DrawPiece {
    const void* Owner = nullptr;
    std::uint32_t FirstIndex = 0;
    std::uint32_t EndIndex = 0;
};

/// Where the triangles from `FirstIndex` on, drawn to the screen, paint every pixel opaquely: nothing drawn before them
/// shows there.
struct DrawCover {
    std::uint32_t FirstIndex = 0;
    int Pass = 0;
    /// In the space of the pass, within its clip.
    Rect Area;
};

/// What a draw list hands to the graphics device.
struct DrawData {
    std::vector<DrawPass> Passes;
    std::vector<DrawBatch> Batches;
    std::vector<DrawRun> Runs;
    std::span<const PackedVertex> Vertices;
    std::span<const std::uint32_t> Indices;
    /// In painting order, apart; triangles outside them belong to nothing that was named.
    std::vector<DrawPiece> Pieces;
    /// In painting order.
    std::vector<DrawCover> Covers;
    /// The screen's drawing begins with an opaque quad over the whole of it, so what the screen held before need
    /// not be cleared.
    bool CoversScreen = false;
};

}
