#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace Pelagrin {

/// The build sets GLM_FORCE_CTOR_INIT, so these start at zero.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2Int = glm::ivec2;
using Vec3Int = glm::ivec3;

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float DegreesToRadians = Pi / 180;
inline constexpr float RadiansToDegrees = 180 / Pi;

/// Channels from 0 to 1, with straight alpha.
struct Color {
    float R = 1;
    float G = 1;
    float B = 1;
    float A = 1;

    static const Color White;
    static const Color Black;
    static const Color Clear;

    /// Reads RGB, RGBA, RRGGBB or RRGGBBAA, with or without a leading '#'.
    static std::optional<Color> TryFromHex(std::string_view text);
    /// Throws std::invalid_argument.
    static Color FromHex(std::string_view text);
    /// "#RRGGBBAA".
    std::string ToHex() const;

    constexpr Color WithAlpha(float alpha) const { return {R, G, B, alpha}; }

    constexpr Color operator+(Color other) const { return {R + other.R, G + other.G, B + other.B, A + other.A}; }
    constexpr Color operator-(Color other) const { return {R - other.R, G - other.G, B - other.B, A - other.A}; }
    constexpr Color operator*(Color other) const { return {R * other.R, G * other.G, B * other.B, A * other.A}; }
    constexpr Color operator*(float factor) const { return {R * factor, G * factor, B * factor, A * factor}; }
    constexpr Color& operator*=(Color other) { return *this = *this * other; }
    constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color Color::White{1, 1, 1, 1};
inline constexpr Color Color::Black{0, 0, 0, 1};
inline constexpr Color Color::Clear{0, 0, 0, 0};

/// An upright rectangle, placed by its corner with the least coordinates.
struct Rect {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    static Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    static Rect FromCenter(Vec2 center, Vec2 size) { return FromMinMax(center - size / 2.f, center + size / 2.f); }

    Vec2 Min() const { return {X, Y}; }
    Vec2 Max() const { return {X + Width, Y + Height}; }
    Vec2 Center() const { return {X + Width / 2, Y + Height / 2}; }
    Vec2 Size() const { return {Width, Height}; }
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }

    /// Includes the least edges and excludes the greatest, so that neighbours never share a point.
    bool Contains(Vec2 point) const {
        return point.x >= X && point.x < X + Width && point.y >= Y && point.y < Y + Height;
    }
    /// Rectangles that only touch do not overlap.
    bool Overlaps(const Rect& other) const {
        return other.X < X + Width && X < other.X + other.Width && other.Y < Y + Height && Y < other.Y + other.Height;
    }
    /// Empty when the two are apart.
    Rect Intersection(const Rect& other) const;
    Rect Union(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

constexpr float Clamp01(float value) {
    return value < 0 ? 0 : (value > 1 ? 1 : value);
}

constexpr float LerpUnclamped(float from, float to, float t) {
    return from + (to - from) * t;
}

constexpr float Lerp(float from, float to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}

/// For vectors and colours.
template <typename T>
    requires std::is_class_v<T>
constexpr T LerpUnclamped(const T& from, const T& to, float t) {
    return from + (to - from) * t;
}

template <typename T>
    requires std::is_class_v<T>
constexpr T Lerp(const T& from, const T& to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}

/// Where the value lies between the two, from 0 to 1; 0 when they are equal.
constexpr float InverseLerp(float from, float to, float value) {
    return from == to ? 0 : Clamp01((value - from) / (to - from));
}

/// Halves go to the even neighbour. All four stop at the ends of the int range, and give 0 for NaN.
int RoundToInt(double value);
int FloorToInt(double value);
int CeilToInt(double value);
/// Drops the fraction, towards zero.
int TruncateToInt(double value);

/// Equal but for rounding errors.
bool Approximately(float a, float b);

/// Wraps the value into [0, length).
float Repeat(float value, float length);

/// Steps towards the target without passing it.
float MoveTowards(float current, float target, float maxStep);
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxStep);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep);

}
