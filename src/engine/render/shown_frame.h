#pragma once

#include <vector>

#include "engine/render/draw_data.h"

namespace Pelagrin {

/// The frame last presented, kept to tell whether the next one would look any different. Presenting nothing new when
/// nothing moved spares the whole fill of the screen.
class ShownFrame {
public:
    /// Remembers the frame when it differs from the last one remembered, or when that was forgotten.
    bool Differs(const DrawData& frame, int width, int height);
    /// The screen lost what it showed, as when an uncovered window must be drawn again.
    void Forget() { _known = false; }

private:
    /// What a batch draws with: the textures by identity and by revision, since a page may gain glyphs. They are held,
    /// so that no other texture can take the place of one in memory.
    struct Batch {
        int Pass;
        std::optional<Rect> Clip;
        StencilState Stencil;
        std::array<std::shared_ptr<const Texture>, DrawBatch::MaxTextures> Textures;
        std::array<int, DrawBatch::MaxTextures> Revisions;
        int TextureCount;
        int FirstRun;
        int RunCount;

        bool operator==(const Batch&) const = default;
    };

    struct Pass {
        Rect View;
        std::optional<Color> Clear;
        std::shared_ptr<const Texture> Target;
        int TargetRevision;

        bool operator==(const Pass&) const = default;
    };

    struct Run {
        std::uint32_t FirstIndex;
        std::uint32_t IndexCount;
        std::uint8_t Slot;
        Shading Shade;

        bool operator==(const Run&) const = default;
    };

    bool _known = false;
    int _width = 0;
    int _height = 0;
    std::vector<Pass> _passes;
    std::vector<Batch> _batches;
    std::vector<Run> _runs;
    std::vector<PackedVertex> _vertices;
    std::vector<std::uint32_t> _indices;
};

}
