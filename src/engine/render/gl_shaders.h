#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/draw_data.h"

namespace Pelagrin {

/// Compiles and links a program of the two stages; a failure throws, naming `what` and the compiler's log.
unsigned LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string_view what);

/// The variants of the one shader, compiled as they are first used.
class GlShaders {
public:
    GlShaders() = default;
    GlShaders(const GlShaders&) = delete;
    GlShaders& operator=(const GlShaders&) = delete;
    ~GlShaders();

    /// With a `shading`, the variant does only that and reads texture unit 0; without, it follows the vertices.
    /// `view` scales (x, y) and then moves (z, w) positions into clip space.
    void Use(std::optional<Shading> shading, bool writesMask, const std::array<float, 6>& view);

private:
    struct Program {
        unsigned Id = 0;
        int ViewLocation = -1;
        int RollLocation = -1;
    };

    std::array<Program, 8> _programs;
};

}
