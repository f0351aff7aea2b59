#include "platform/math/Quaternion.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

Quaternion Scaled(Quaternion q, float s)
{
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Quaternion Sum(Quaternion a, Quaternion b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// Degrees folded into [0, 360); a tiny negative angle must not round up to 360 in float.
float WrapDegrees(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

} // namespace

Quaternion Quaternion::Euler(float x, float y, float z)
{
    return AngleAxis(y, Vector3::Up()) * AngleAxis(x, Vector3::Right()) * AngleAxis(z, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const
{
    // Double precision: near x = +-90 the y and z terms are ratios of tiny matrix entries. Below the
    // lock threshold those entries are float noise, so the lock branch is taken instead.
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n == 0.0) {
        return Vector3::Zero();
    }
    double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    double m02 = 2.0 * (qx * qz + qw * qy);
    double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    double m12 = 2.0 * (qy * qz - qw * qx);
    double m10 = 2.0 * (qx * qy + qw * qz);
    double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double cosX = std::sqrt(m02 * m02 + m22 * m22);
    double ex = std::atan2(-m12, cosX);
    double ey = 0.0;
    double ez = 0.0;
    if (cosX > 1e-6) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: Y and Z turn about the same axis; give it all to Y.
        double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        double m20 = 2.0 * (qx * qz - qw * qy);
        ey = std::atan2(-m20, m00);
    }
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(ex * toDegrees), WrapDegrees(ey * toDegrees), WrapDegrees(ez * toDegrees)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    Vector3 unit = axis.Normalized();
    if (unit.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const
{
    Quaternion q = Normalized();
    float sinHalf = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (sinHalf < 1e-7f) {
        angle = 0.0f;
        axis = Vector3::Right();
        return;
    }
    // atan2 rather than acos(w): exact for small angles.
    angle = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
    axis = Vector3{q.x, q.y, q.z} / sinHalf;
}

namespace {

/// The rotation whose basis is right, up and forward, all three given at the same length `scale`: each
/// branch has a quaternion scaled by 4 times its largest component times that length, so one
/// normalisation (one square root) finishes it; the largest of the four candidates keeps it well
/// conditioned.
Quaternion FromScaledAxes(Vector3 right, Vector3 up, Vector3 forward, float scale)
{
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        q = {m21 - m12, m02 - m20, m10 - m01, trace + scale};
    } else if (m00 > m11 && m00 > m22) {
        q = {scale + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12};
    } else if (m11 > m22) {
        q = {m01 + m10, scale + m11 - m00 - m22, m12 + m21, m02 - m20};
    } else {
        q = {m02 + m20, m12 + m21, scale + m22 - m00 - m11, m10 - m01};
    }
    return Quaternion::Normalize(q);
}

} // namespace

Quaternion Quaternion::FromAxes(Vector3 right, Vector3 up, Vector3 forward)
{
    return FromScaledAxes(right, up, forward, 1.0f);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    // Curve samples turn this every step: no vector is made unit. The basis goes over at the length of
    // |forward| |right|, which the conversion divides out, so the two square roots run side by side and
    // the only division is the conversion's own. Long vectors are made unit first, so nothing overflows.
    auto tamed = [](Vector3& v, float& squared) {
        if (squared > 1e8f) {
            v = v * (1.0f / std::sqrt(squared));
            squared = v.SqrMagnitude();
        }
    };
    float forwardSquared = forward.SqrMagnitude();
    if (!(forwardSquared > 1e-10f)) {
        return Identity();
    }
    float upSquared = up.SqrMagnitude();
    tamed(forward, forwardSquared);
    tamed(up, upSquared);
    const Vector3 right = Vector3::Cross(up, forward);
    const float rightSquared = right.SqrMagnitude();
    // Up too short to have a direction, or along forward.
    if (upSquared <= 1e-10f || rightSquared < 1e-12f * upSquared * forwardSquared) {
        return FromToRotation(Vector3::Forward(), forward);
    }
    const float forwardLength = std::sqrt(forwardSquared);
    const float rightLength = std::sqrt(rightSquared);
    return FromScaledAxes(right * forwardLength, Vector3::Cross(forward, right), forward * rightLength,
                          forwardLength * rightLength);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    float d = Vector3::Dot(a, b);
    if (d < -1.0f + 1e-6f) {
        // Opposite directions: any axis across `from` serves; take the one furthest from parallel.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(Vector3::Up(), a);
        }
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t)
{
    if (Dot(a, b) < 0.0f) {
        b = Scaled(b, -1.0f);
    }
    return Normalize(Sum(Scaled(a, 1.0f - t), Scaled(b, t)));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    a = Normalize(a);
    b = Normalize(b);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = Scaled(b, -1.0f);
        d = -d;
    }
    // Nearly the same rotation: sin(theta) vanishes, and the linear blend is as exact.
    if (d > 0.9999f) {
        return Normalize(Sum(Scaled(a, 1.0f - t), Scaled(b, t)));
    }
    float theta = std::acos(std::min(d, 1.0f));
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalize(Sum(Scaled(a, wa), Scaled(b, wb)));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees)
{
    float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Inverse(Quaternion q)
{
    float n = Dot(q, q);
    if (n == 0.0f) {
        return Identity();
    }
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    Quaternion r = Normalize(Inverse(a) * b);
    float sinHalf = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(sinHalf, std::fabs(r.w)) * Mathf::Rad2Deg;
}

} // namespace Engine
