#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_data.h"

namespace Pelagrin {

/// The frame last presented, kept to find what the next one changes on the screen. Drawing nothing new when nothing
/// moved, and only the part where something did, spares most of the fill of the screen.
///
/// A drawn piece (see `DrawPiece`) that only drifts, by less than `MostLag` pixels from where the screen shows it and
/// alike in all else, is shown where it was: a bobbing, breathing or swaying picture costs nothing until its motion
/// adds up to a pixel. Once it comes to rest it is shown where it is.
class ShownFrame {
public:
    enum class Kind { Nothing, Part, Whole };

    static constexpr float MostLag = 1;

    struct Change {
        Kind What = Kind::Whole;
        /// For a part: where, in pixels of the screen from its bottom left corner, in a few rectangles apart.
        std::vector<Rect> Pixels;
        /// The passes into textures that would draw them as they are.
        std::vector<bool> Unchanged;
        /// When a piece is shown where it was: the frame's vertices to draw instead, until the next `Take`.
        std::span<const PackedVertex> Vertices;
    };

    /// What differs between the frame and the last one taken, which it then replaces.
    Change Take(const DrawData& frame, int width, int height);
    /// The screen lost what it showed, as when an uncovered window must be drawn again.
    void Forget() { _known = false; }

    /// Where one drawn piece changed in the last frame taken, for finding what a screen draws anew.
    struct Damage {
        /// The piece's owner (a renderer), or none for triangles outside every piece.
        const void* Owner = nullptr;
        /// Around its triangles without an equal partner, in pixels of the screen, merged as the frame's parts are.
        std::vector<Rect> Pixels;
        /// How many pixels of each those triangles need.
        std::vector<float> Needed;
        int Triangles = 0;
    };
    /// Whether `Take` keeps `LastDamage`; it costs a little in each frame.
    void TellDamage(bool tells) { _tellsDamage = tells; }
    /// By piece, when the last frame was drawn in parts.
    const std::vector<Damage>& LastDamage() const { return _damage; }

    /// A triangle with all that decides its pixels. Textures count by identity and revision, since a page may gain
    /// glyphs.
    struct Triangle {
        std::array<PackedVertex, 3> Corners;
        const Texture* Picture;
        int Revision;
        int Pass;
        std::optional<Rect> Clip;
        StencilState Stencil;
        /// The piece that drew it, and where it begins in the frame's indices; not compared.
        const void* Owner = nullptr;
        std::uint32_t Index = 0;

        bool operator==(const Triangle& other) const;
    };

private:
    struct Pass {
        Rect View;
        float Roll;
        std::optional<Color> Clear;
        const Texture* Target;
        int TargetRevision;
        bool Graded;

        bool operator==(const Pass&) const = default;
    };

    /// A piece's triangles in a frame's list, and a hash of where they truly are.
    struct Piece {
        size_t First = 0;
        size_t Count = 0;
        size_t Placed = 0;
    };

    /// Where a frame's triangles from `FirstIndex` on paint every pixel whose centre lies within `Pixels`.
    struct Cover {
        std::uint32_t FirstIndex = 0;
        Rect Pixels;
    };

    Rect PixelsOf(const Triangle& triangle, const std::vector<Pass>& passes) const;
    /// Whether what the triangle paints within `pixels` is painted over, later in its frame, by a cover.
    static bool IsCovered(const Triangle& triangle, const Rect& pixels, const std::vector<Cover>& covers);
    /// Whether the triangle differs from the one in its place in the last frame only where its band of light lies.
    static bool OnlyShineMoved(const Triangle& was, const Triangle& is);
    /// Around where the band of light lay or lies within the triangle, in pixels; none where it lies outside both.
    std::optional<Rect> ShinePixels(const Triangle& was, const Triangle& is) const;
    /// Whether the fresh triangles differ from the shown ones only by less than `MostLag` pixels.
    bool OnlyDrifted(std::span<const Triangle> shown, std::span<const Triangle> fresh) const;
    /// Shows the pieces that only drift where they were: writes their places into `_vertices` and their triangles,
    /// and returns those pieces.
    std::vector<Piece> HoldDrifting(const DrawData& frame, std::vector<Triangle>& triangles,
                                    const std::vector<std::array<std::uint32_t, 3>>& corners,
                                    std::unordered_map<const void*, Piece>& pieces);
    /// Where a frame changed, and of that where something other than a band of light did.
    struct Changes {
        std::vector<Rect> All;
        std::vector<Rect> Moved;
    };
    /// Shows the held pieces whose places, as shown and as they are, the parts drawn hold, or what moved there
    /// mostly holds, where they are after all; adds what they leave out to the parts.
    void CatchUp(const DrawData& frame, const std::vector<Piece>& held,
                 const std::vector<std::array<std::uint32_t, 3>>& corners, Changes& changes);
    /// The rectangles that hold the changed triangles, or none when a texture's drawing changed.
    std::optional<Changes> ChangedParts(const std::vector<Triangle>& old, const std::vector<Cover>& oldCovers);
    void NoteDamage(const void* owner, const Rect& pixels);

    bool _known = false;
    bool _tellsDamage = false;
    std::vector<Damage> _damage;
    int _width = 0;
    int _height = 0;
    std::vector<Pass> _passes;
    std::vector<Triangle> _triangles;
    std::vector<Cover> _covers;
    /// The pieces of the frame last taken, by owner, as shown.
    std::unordered_map<const void*, Piece> _pieces;
    /// The frame's vertices with the drifting pieces where they were shown.
    std::vector<PackedVertex> _vertices;
    /// So that no other texture can take the place of one in memory while the frame is kept.
    std::vector<std::shared_ptr<const Texture>> _textures;
};

}
