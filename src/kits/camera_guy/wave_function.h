#pragma once

#include "runtime/math.h"
#include "runtime/serialization.h"

#include <vector>

namespace Vantrel::CameraGuy {

/// A value that swings between two ends along a sine: `Apply(t)` is at `m_min` when the sine is −1.
template <class T>
struct WaveFunction {
    T m_min{};
    T m_max{};
    /// Radians per second.
    float m_period = 1;
    /// Radians.
    float m_offset = 0;

    T Apply(float t) const {
        const float share = std::clamp((std::sin(m_period * t + m_offset) + 1) / 2, 0.0f, 1.0f);
        return m_min + (m_max - m_min) * share;
    }

    FIELDS(Named("min", m_min), Named("max", m_max), Named("period", m_period), Named("offset", m_offset));
};

using WaveFunctionFloat = WaveFunction<float>;
using WaveFunctionVector2 = WaveFunction<Pelagrin::Vec2>;
using WaveFunctionVector3 = WaveFunction<Pelagrin::Vec3>;

namespace WaveFunctionUtils {

/// The sum of the waves; zero for none.
template <class T>
T Cumulate(const std::vector<WaveFunction<T>>& waves, float t) {
    T sum{};
    for (const WaveFunction<T>& wave : waves)
        sum += wave.Apply(t);
    return sum;
}

/// The product of the waves; one for none.
inline float CumulateMultiplicative(const std::vector<WaveFunctionFloat>& waves, float t) {
    float product = 1;
    for (const WaveFunctionFloat& wave : waves)
        product *= wave.Apply(t);
    return product;
}

}

}
