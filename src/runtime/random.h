#pragma once

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace Pelagrin {

/// A generator whose sequence depends on its seed alone, on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) : _state(seed) {}

    /// The game's one source of chance. It differs from run to run until it is given a seed.
    static Random& Shared();

    void Seed(std::uint64_t seed) { _state = seed; }

    std::uint64_t NextBits();
    /// Excludes the upper bound; an empty range gives its lower bound.
    int Range(int min, int maxExclusive);
    /// Includes both bounds.
    float Range(float min, float max);
    /// From 0 to 1, both included.
    float Value();
    /// From 0 up to, but excluding, 1.
    double NextDouble();

    template <typename Items>
    void Shuffle(Items& items) {
        using std::swap;
        for (int last = static_cast<int>(std::size(items)) - 1; last > 0; --last) {
            if (const int other = Range(0, last + 1); other != last)
                swap(items[last], items[other]);
        }
    }

    /// Throws std::out_of_range when there is nothing to pick.
    template <typename Items>
    auto Pick(const Items& items) {
        if (std::size(items) == 0)
            throw std::out_of_range("There is nothing to pick from");
        return *std::next(std::begin(items), Range(0, static_cast<int>(std::size(items))));
    }

private:
    std::uint64_t _state;
};

}
