#pragma once

#include "runtime/fields.h"
#include "runtime/math.h"

namespace Pelagrin {

/// How a picture is shaded. A plain value that travels with the vertices: every renderer has its own, and no
/// difference between two of them breaks a batch.
struct Material {
    /// Adds light instead of covering what is behind.
    bool Additive = false;
    /// 0 keeps the colours, 1 leaves only brightness.
    float Grey = 0;
    /// Blends the picture towards this colour by its alpha, keeping the picture's shape: flashes and silhouettes.
    Color Fill{1, 1, 1, 0};
    /// A band of light crosses the picture while this goes from 0 to 1; there is none at either end.
    float Shine = 0;
    /// The band's width, as a share of the picture.
    float ShineWidth = 0.3f;
    /// The direction the band travels in, in degrees counter-clockwise from the right.
    float ShineAngle = -30;
    float ShineBrightness = 0.5f;

    bool Shines() const { return Shine > 0 && Shine < 1; }
    bool HasEffect() const { return Grey > 0 || Fill.A > 0 || Shines(); }

    FIELDS(Additive, Grey, Fill, Shine, ShineWidth, ShineAngle, ShineBrightness);
};

/// "default", "additive", "grey" or "shiny", or the fields themselves.
template <>
struct JsonConverter<Material> {
    static void Read(Material& value, const Json& json, JsonReader& reader);
    static Json Write(const Material& value, JsonWriter& writer);
};

}
