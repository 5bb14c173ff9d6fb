#pragma once

#include "runtime/serialization.h"

#include <vector>

namespace Pelagrin {

struct GradientKey {
    float Time = 0;
    Color Value;
};

/// A colour over 0..1; white when it has no keys.
struct Gradient {
    /// In order of time.
    std::vector<GradientKey> Keys;

    Color Evaluate(float time) const;
};

/// One colour, a list of evenly spaced colours, or keys: [time, colour].
DECLARE_JSON_CONVERTER(Gradient);

}
