/// @struct Engine::Quaternion
/// A rotation as a unit quaternion of 32-bit floats. Plain value type; default-constructed it is the
/// identity. The engine's conventions are stated once, in Vector3.hpp; for rotations they mean:
///   Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward);
///   EulerAngles() reads each angle back in [0, 360); a positive angle about an axis turns by the
///   left-hand rule, so AngleAxis(90, Up) * Forward == Right.
/// Composition: (a * b) * v == a * (b * v). Equality means the same rotation (q and -q are equal).
#pragma once

#include "platform/math/Vector3.hpp"

#include <cmath>

namespace Engine {

struct Quaternion {
    /// Imaginary x.
    float x = 0.0f;
    /// Imaginary y.
    float y = 0.0f;
    /// Imaginary z.
    float z = 0.0f;
    /// Real part.
    float w = 1.0f;

    constexpr Quaternion() = default;
    /// A quaternion from its parts (not normalised).
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    /// No rotation.
    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// Rotation turning z degrees about Forward, then x about Right, then y about Up.
    static Quaternion Euler(float x, float y, float z);
    /// Euler, from a vector of degrees.
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Each angle in [0, 360); in gimbal lock (x = 90 or 270) z is 0 and y carries the shared turn.
    Vector3 EulerAngles() const;

    /// Rotation of `degrees` about `axis` (normalised here; a zero axis gives the identity).
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    /// Angle in 0..360 degrees and unit axis; the identity gives angle 0 and axis Right.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    /// Forward along `forward`, Up in its plane with `up`; zero forward: identity; parallel: FromToRotation.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    /// The shortest rotation turning direction `from` onto direction `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// Rotation whose columns are the given orthonormal right, up and forward axes.
    static Quaternion FromAxes(Vector3 right, Vector3 up, Vector3 forward);

    /// Normalised linear blend, t clamped to 0..1, along the shorter way.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    /// Lerp without clamping t.
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Spherical blend at constant angular speed, t clamped to 0..1, along the shorter way.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    /// Slerp without clamping t.
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Turns `from` toward `to` by at most maxDegrees, never past it.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    /// The opposite rotation (conjugate over the squared norm).
    static Quaternion Inverse(Quaternion q);
    /// Unit length; a zero quaternion becomes the identity.
    static Quaternion Normalize(Quaternion q)
    {
        // Inline: every transform change and blend ends here, and most of what comes in is unit already.
        const float squared = Dot(q, q);
        if (squared == 1.0f) {
            return q;
        }
        const float magnitude = std::sqrt(squared);
        if (magnitude < 1e-30f) {
            return Identity();
        }
        const float scale = 1.0f / magnitude;
        return {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
    }
    /// This rotation normalised.
    Quaternion Normalized() const { return Normalize(*this); }
    /// The dot product.
    static constexpr float Dot(Quaternion a, Quaternion b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees (0..180) of the turn from a to b.
    static float Angle(Quaternion a, Quaternion b);
};

/// Composition: the result applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// Rotates v (q is taken as unit length).
constexpr Vector3 operator*(Quaternion q, Vector3 v)
{
    Vector3 axis{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(axis, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(axis, t);
}

/// Composes in place: a then b.
constexpr Quaternion& operator*=(Quaternion& a, Quaternion b)
{
    return a = a * b;
}
/// Same rotation: |dot| above 1 - 1e-6, so q and -q compare equal.
constexpr bool operator==(Quaternion a, Quaternion b)
{
    return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}
/// Not equal part by part.
constexpr bool operator!=(Quaternion a, Quaternion b)
{
    return !(a == b);
}

} // namespace Engine
