#pragma once

#include "engine/tween/ease.h"
#include "runtime/serialization.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace Pelagrin {

struct CurveKey {
    float Time = 0;
    float Value = 0;
    /// Slopes. Where they are missing the curve picks ones that are smooth and never overshoot a key.
    std::optional<float> InTangent = {};
    std::optional<float> OutTangent = {};
    /// Shapes the way from the previous key to this one, in place of the tangents.
    std::optional<Ease> Arrival = {};
};

/// A value over time. It holds its first value before its first key and its last after its last.
class Curve {
public:
    /// The straight line from (0, 0) to (1, 1).
    Curve() = default;
    Curve(Ease ease) : _ease(ease) {}
    Curve(std::initializer_list<CurveKey> keys) : Curve(std::vector<CurveKey>(keys)) {}
    /// A `cyclic` curve that ends on its first value also ends with its first slope, so it repeats without a kink.
    explicit Curve(std::vector<CurveKey> keys, bool cyclic = false);

    static Curve Constant(float value);

    float Evaluate(float time) const;
    /// The time of the last key.
    float Duration() const { return _keys.empty() ? 1 : _keys.back().Time; }

    /// Empty when the curve is a named ease.
    const std::vector<CurveKey>& Keys() const { return _keys; }
    Ease NamedEase() const { return _ease; }

private:
    std::vector<CurveKey> _keys;
    Ease _ease = Ease::Linear;
};

/// An ease's name, a constant, or keys: [time, value], [time, value, "Ease"] or [time, value, inTangent, outTangent].
DECLARE_JSON_CONVERTER(Curve);

}
