#pragma once

#include <vector>

#include "engine/render/draw_data.h"

namespace Pelagrin {

/// The frame last presented, kept to find what the next one changes on the screen. Drawing nothing new when nothing
/// moved, and only the part where something did, spares most of the fill of the screen.
class ShownFrame {
public:
    enum class Kind { Nothing, Part, Whole };

    struct Change {
        Kind What = Kind::Whole;
        /// For a part: where, in pixels of the screen from its bottom left corner, in a few rectangles apart.
        std::vector<Rect> Pixels;
        /// The passes into textures that would draw them as they are.
        std::vector<bool> Unchanged;
    };

    /// What differs between the frame and the last one taken, which it then replaces.
    Change Take(const DrawData& frame, int width, int height);
    /// The screen lost what it showed, as when an uncovered window must be drawn again.
    void Forget() { _known = false; }

    /// A triangle with all that decides its pixels. Textures count by identity and revision, since a page may gain
    /// glyphs.
    struct Triangle {
        std::array<PackedVertex, 3> Corners;
        const Texture* Picture;
        int Revision;
        int Pass;
        std::optional<Rect> Clip;
        StencilState Stencil;

        bool operator==(const Triangle& other) const;
    };

private:
    struct Pass {
        Rect View;
        std::optional<Color> Clear;
        const Texture* Target;
        int TargetRevision;
        bool Graded;

        bool operator==(const Pass&) const = default;
    };

    Rect PixelsOf(const Triangle& triangle, const std::vector<Pass>& passes) const;
    /// The rectangles that hold the changed triangles, or none when a texture's drawing changed.
    std::optional<std::vector<Rect>> ChangedParts(const std::vector<Triangle>& old) const;

    bool _known = false;
    int _width = 0;
    int _height = 0;
    std::vector<Pass> _passes;
    std::vector<Triangle> _triangles;
    /// So that no other texture can take the place of one in memory while the frame is kept.
    std::vector<std::shared_ptr<const Texture>> _textures;
};

}
