#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

/// Arithmetic for numbers that come from a save or a remote document, and so may be anything: it stops at the ends of
/// `int` instead of overflowing.
namespace Pelagrin::Saturating {

constexpr int Narrow(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}
constexpr int Add(int a, int b) {
    return Narrow(std::int64_t{a} + b);
}
constexpr int Subtract(int a, int b) {
    return Narrow(std::int64_t{a} - b);
}
constexpr int Multiply(int a, int b) {
    return Narrow(std::int64_t{a} * b);
}

}
