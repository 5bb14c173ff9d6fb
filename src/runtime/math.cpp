/*
 * Reads and writes hex colours, combines rectangles, and rounds, wraps and steps numbers. The
 * rounding functions each drop the fraction in their own way, then share one clamped cast to int.
 * Colour output goes through that path too.
 */
#include "runtime/math.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

namespace Pelagrin {

namespace {

int Saturate(double whole) {
    using Limits = std::numeric_limits<int>;
    // A cast from beyond the int range is undefined, so 3e9 is clamped to 2147483647 first. NaN
    // would pass the clamp.
    return std::isnan(whole) ? 0 : static_cast<int>(std::clamp<double>(whole, Limits::min(), Limits::max()));
}

template <typename Vector>
Vector StepTowards(Vector current, Vector target, float maxStep) {
    const float distance = glm::distance(current, target);
    // From (0, 0) to (3, 4) with step 1, the distance is 5 and the result (0.6, 0.8). The zero
    // test keeps a negative step from dividing by zero.
    return distance <= maxStep || distance == 0 ? target : current + (target - current) * (maxStep / distance);
}

}

std::optional<Color> Color::TryFromHex(std::string_view text) {
    if (text.starts_with('#'))
        text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8)
        return std::nullopt;

    // One digit is divided by 15, so "8" gives 8/15, the same as 136/255 from "88".
    const std::size_t width = text.size() > 4 ? 2 : 1;
    float channels[] = {1, 1, 1, 1};
    for (std::size_t index = 0; index < text.size() / width; ++index) {
        const char* digits = text.data() + index * width;
        unsigned value = 0;
        if (std::from_chars(digits, digits + width, value, 16).ptr != digits + width)
            return std::nullopt;
        channels[index] = static_cast<float>(value) / (width == 2 ? 255 : 15);
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color Color::FromHex(std::string_view text) {
    if (const auto color = TryFromHex(text))
        return *color;
    throw std::invalid_argument(fmt::format("\"{}\" is not a colour", text));
}

std::string Color::ToHex() const {
    const auto byte = [](float channel) { return RoundToInt(Clamp01(channel) * 255); };
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", byte(R), byte(G), byte(B), byte(A));
}

Rect Rect::Intersection(const Rect& other) const {
    const Vec2 min = glm::max(Min(), other.Min());
    // Spans 0 to 2 and 5 to 8 give 5 to 5: the outer max keeps the size from going negative.
    return FromMinMax(min, glm::max(min, glm::min(Max(), other.Max())));
}

Rect Rect::Union(const Rect& other) const {
    return FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

int RoundToInt(double value) {
    return Saturate(std::nearbyint(value));
}

int FloorToInt(double value) {
    return Saturate(std::floor(value));
}

int CeilToInt(double value) {
    return Saturate(std::ceil(value));
}

int TruncateToInt(double value) {
    return Saturate(std::trunc(value));
}

bool Approximately(float a, float b) {
    // Equal infinities need the first test, as their difference is NaN.
    return a == b || std::abs(a - b) < 1e-6f * std::max({std::abs(a), std::abs(b), 1.f});
}

float Repeat(float value, float length) {
    if (length <= 0)
        return 0;
    const float wrapped = value - std::floor(value / length) * length;
    // -1 with length 3 gives 2. A tiny negative value can round up to the length itself, which
    // then becomes 0.
    return wrapped >= 0 && wrapped < length ? wrapped : 0;
}

float MoveTowards(float current, float target, float maxStep) {
    return std::abs(target - current) <= maxStep ? target : current + (target > current ? maxStep : -maxStep);
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxStep) {
    return StepTowards(current, target, maxStep);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep) {
    return StepTowards(current, target, maxStep);
}

}
