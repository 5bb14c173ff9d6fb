/*
 * NextBits advances and mixes one 64-bit state, and the other draws scale its result.
 */
#include "runtime/random.h"

#include <cmath>
#include <random>

namespace Pelagrin {

Random& Random::Shared() {
    static Random shared(std::random_device{}());
    return shared;
}

// SplitMix64: any seed will do, and neighbouring seeds give unrelated sequences.
std::uint64_t Random::NextBits() {
    std::uint64_t bits = _state += 0x9E3779B97F4A7C15;
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EB;
    return bits ^ (bits >> 31);
}

int Random::Range(int min, int maxExclusive) {
    // Nothing is drawn here, so the sequence does not advance.
    if (maxExclusive <= min)
        return min;
    // Widened first: the span from -2147483648 to 2147483647 overflows int.
    const auto count = static_cast<std::uint64_t>(std::int64_t{maxExclusive} - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextBits() % count));
}

float Random::Range(float min, float max) {
    return std::lerp(min, max, Value());
}

float Random::Value() {
    // 24 bits fit a float exactly; all set, they give 1.
    return static_cast<float>(NextBits() >> 40) / 0xFFFFFF;
}

double Random::NextDouble() {
    // 53 bits fit a double exactly, so the largest stays below 1.
    return static_cast<double>(NextBits() >> 11) * 0x1p-53;
}

}
