/// @struct Engine::Vector4
/// A 4D vector of 32-bit floats: homogeneous points for Matrix4x4 and matrix rows and columns.
/// Plain value type; equality is approximate (squared distance below 1e-10).
#pragma once

#include "platform/math/Vector3.hpp"

#include <cmath>

namespace Engine {

struct Vector4 {
    /// The x component.
    float x = 0.0f;
    /// The y component.
    float y = 0.0f;
    /// The z component.
    float z = 0.0f;
    /// The w component.
    float w = 0.0f;

    constexpr Vector4() = default;
    /// A vector from its components.
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    /// A point (w = 1) or, with w = 0, a direction.
    constexpr Vector4(Vector3 v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}
    /// Drops w without dividing by it.
    explicit constexpr operator Vector3() const { return {x, y, z}; }

    /// Component by index: 0..3 are x, y, z, w.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    /// Component i (0 to 3).
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    /// Squared length.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    /// Length.
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    /// All zeros.
    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    /// All ones.
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    /// The dot product.
    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// The point at t between a and b, t not clamped.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    /// Blends a to b with t clamped to 0..1.
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t)
    {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
};

///@{
/// Component-wise arithmetic; scaling by a number.
constexpr Vector4 operator+(Vector4 a, Vector4 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 v)
{
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vector4 operator*(Vector4 v, float s)
{
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator*(float s, Vector4 v)
{
    return v * s;
}
constexpr Vector4 operator/(Vector4 v, float s)
{
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}
///@}
/// Approximate: the squared distance is below 1e-10.
constexpr bool operator==(Vector4 a, Vector4 b)
{
    return (a - b).SqrMagnitude() < 1e-10f;
}
/// Not equal (approximately, as ==).
constexpr bool operator!=(Vector4 a, Vector4 b)
{
    return !(a == b);
}

} // namespace Engine
