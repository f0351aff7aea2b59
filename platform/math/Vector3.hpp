/// @struct Engine::Vector3
/// A 3D vector of 32-bit floats: positions, directions and scales. Plain value type.
/// Conventions of the whole engine layer, stated here alone:
///   left-handed coordinates: +X right, +Y up, +Z forward; angles in degrees at every API;
///   Euler angles are applied Z first, then X, then Y, and read back in 0..360; floats are 32-bit.
/// Equality is approximate (squared distance below 1e-10); Cross is the usual component formula, so
/// Cross(Up, Forward) == Right in this left-handed frame.
#pragma once

#include "platform/math/Mathf.hpp"
#include "platform/math/Vector2.hpp"

#include <cmath>

namespace Engine {

struct Vector3 {
    /// The x component.
    float x = 0.0f;
    /// The y component.
    float y = 0.0f;
    /// The z component.
    float z = 0.0f;

    constexpr Vector3() = default;
    /// A vector from its components.
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    /// Lifts a 2D vector into the z = 0 plane.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    /// Drops z.
    explicit constexpr operator Vector2() const { return {x, y}; }

    /// Component by index: 0 is x, 1 is y, 2 is z.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    /// Component i (0: x, 1: y, 2: z).
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    /// Squared length.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    /// Length.
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector of the same direction; zero when the magnitude is 1e-5 or less.
    Vector3 Normalized() const;
    /// Normalises in place (zero when too short to have a direction).
    void Normalize() { *this = Normalized(); }

    ///@{
    /// Named vectors: zero, one and the six unit directions (up is +Y, forward is +Z).
    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
    ///@}

    /// The dot product.
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// The cross product (left-handed: Cross(Right, Up) is Forward).
    static constexpr Vector3 Cross(Vector3 a, Vector3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    /// Distance between two points.
    static float Distance(Vector3 a, Vector3 b);
    /// The vector at unit length; zero stays zero.
    static Vector3 Normalize(Vector3 v) { return v.Normalized(); }
    /// The point at t between a and b, t not clamped.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// Blends a to b with t clamped to 0..1.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    /// Component-wise product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Unsigned angle between the two directions in degrees, 0..180 (0 when either is zero).
    static float Angle(Vector3 from, Vector3 to);
    /// Angle in -180..180, positive when turning from -> to is a positive turn about axis.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    /// The vector shortened to maxLength when longer.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    /// The part of v along normal (zero when normal is zero).
    static Vector3 Project(Vector3 v, Vector3 normal);
    /// The part of v across planeNormal.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    /// Steps current toward target by at most maxDistance, never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    /// Component-wise minimum.
    static constexpr Vector3 Min(Vector3 a, Vector3 b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    /// Component-wise maximum.
    static constexpr Vector3 Max(Vector3 a, Vector3 b)
    {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
};

///@{
/// Component-wise arithmetic; scaling by a number.
constexpr Vector3 operator+(Vector3 a, Vector3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 v)
{
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(Vector3 v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, Vector3 v)
{
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(Vector3 v, float s)
{
    return {v.x / s, v.y / s, v.z / s};
}
constexpr Vector3& operator+=(Vector3& a, Vector3 b)
{
    return a = a + b;
}
constexpr Vector3& operator-=(Vector3& a, Vector3 b)
{
    return a = a - b;
}
constexpr Vector3& operator*=(Vector3& v, float s)
{
    return v = v * s;
}
constexpr Vector3& operator/=(Vector3& v, float s)
{
    return v = v / s;
}
///@}
/// Approximate: the squared distance is below 1e-10.
constexpr bool operator==(Vector3 a, Vector3 b)
{
    return (a - b).SqrMagnitude() < 1e-10f;
}
/// Not equal (approximately, as ==).
constexpr bool operator!=(Vector3 a, Vector3 b)
{
    return !(a == b);
}

inline Vector3 Vector3::Normalized() const
{
    float magnitude = Magnitude();
    return magnitude > 1e-5f ? *this / magnitude : Zero();
}

inline float Vector3::Distance(Vector3 a, Vector3 b)
{
    return (a - b).Magnitude();
}

inline float Vector3::Angle(Vector3 from, Vector3 to)
{
    if (from.SqrMagnitude() < 1e-30f || to.SqrMagnitude() < 1e-30f) {
        return 0.0f;
    }
    // atan2 of |cross| and dot keeps small angles exact where acos of the dot would round them to 0.
    return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

inline float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
{
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

inline Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength)
{
    float sqr = v.SqrMagnitude();
    return sqr > maxLength * maxLength ? v * (maxLength / std::sqrt(sqr)) : v;
}

inline Vector3 Vector3::Project(Vector3 v, Vector3 normal)
{
    float sqr = normal.SqrMagnitude();
    return sqr < 1e-30f ? Zero() : normal * (Dot(v, normal) / sqr);
}

inline Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal)
{
    return v - Project(v, planeNormal);
}

inline Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance)
{
    Vector3 delta = target - current;
    float sqr = delta.SqrMagnitude();
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) {
        return target;
    }
    return current + delta * (maxDistance / std::sqrt(sqr));
}

} // namespace Engine
