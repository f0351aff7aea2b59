/// @struct Engine::Vector2
/// A 2D vector of 32-bit floats for screen positions, drags and planar geometry. Plain value type.
/// Screen space: +X right, +Y up. Equality is approximate (squared distance below 1e-10).
#pragma once

#include "platform/math/Mathf.hpp"

#include <cmath>

namespace Engine {

struct Vector2 {
    /// The x component.
    float x = 0.0f;
    /// The y component.
    float y = 0.0f;

    constexpr Vector2() = default;
    /// A vector from its components.
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    /// Component by index: 0 is x, 1 is y.
    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    /// Component i (0: x, 1: y).
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    /// Squared length.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    /// Length.
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector of the same direction; zero when the magnitude is 1e-5 or less.
    Vector2 Normalized() const;
    /// Normalises in place (zero when too short to have a direction).
    void Normalize() { *this = Normalized(); }

    ///@{
    /// Named vectors: zero, one and the four unit directions (up is +Y).
    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
    ///@}

    /// The dot product.
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    /// Distance between two points.
    static float Distance(Vector2 a, Vector2 b);
    /// The point at t between a and b, t not clamped.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    /// Blends a to b with t clamped to 0..1.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t)
    {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    /// Component-wise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    /// Unsigned angle between the two directions in degrees (0 when either is zero).
    static float Angle(Vector2 from, Vector2 to);
    /// Component-wise minimum.
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
    /// Component-wise maximum.
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
};

///@{
/// Component-wise arithmetic; scaling by a number.
constexpr Vector2 operator+(Vector2 a, Vector2 b)
{
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b)
{
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 v)
{
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(Vector2 v, float s)
{
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, Vector2 v)
{
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(Vector2 v, float s)
{
    return {v.x / s, v.y / s};
}
constexpr Vector2& operator+=(Vector2& a, Vector2 b)
{
    return a = a + b;
}
constexpr Vector2& operator-=(Vector2& a, Vector2 b)
{
    return a = a - b;
}
constexpr Vector2& operator*=(Vector2& v, float s)
{
    return v = v * s;
}
constexpr Vector2& operator/=(Vector2& v, float s)
{
    return v = v / s;
}
///@}
/// Approximate: the squared distance is below 1e-10.
constexpr bool operator==(Vector2 a, Vector2 b)
{
    return (a - b).SqrMagnitude() < 1e-10f;
}
/// Not equal (approximately, as ==).
constexpr bool operator!=(Vector2 a, Vector2 b)
{
    return !(a == b);
}

inline Vector2 Vector2::Normalized() const
{
    float magnitude = Magnitude();
    return magnitude > 1e-5f ? *this / magnitude : Zero();
}

inline float Vector2::Distance(Vector2 a, Vector2 b)
{
    return (a - b).Magnitude();
}

inline float Vector2::Angle(Vector2 from, Vector2 to)
{
    if (from.SqrMagnitude() < 1e-30f || to.SqrMagnitude() < 1e-30f) {
        return 0.0f;
    }
    // atan2 of cross and dot keeps small angles exact where acos of the dot would round them to 0.
    float cross = from.x * to.y - from.y * to.x;
    return std::atan2(std::fabs(cross), Dot(from, to)) * Mathf::Rad2Deg;
}

} // namespace Engine
