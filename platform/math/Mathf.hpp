/// @namespace Engine::Mathf
/// Scalar helpers shared by the math types and game code: clamping, blending, angles and approximate
/// comparison. Angles are in degrees, floats are 32-bit. Stateless; every function is inline.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Mathf {

/// π.
inline constexpr float Pi = 3.14159265358979f;
/// Degrees to radians.
inline constexpr float Deg2Rad = Pi / 180.0f;
/// Radians to degrees.
inline constexpr float Rad2Deg = 180.0f / Pi;
/// The smallest positive float (a denormal): the floor of every approximate comparison.
inline constexpr float Epsilon = 1.401298e-45f;
/// Positive infinity.
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

///@{
/// v limited to [min, max].
constexpr float Clamp(float v, float min, float max)
{
    return v < min ? min : (v > max ? max : v);
}
constexpr int Clamp(int v, int min, int max)
{
    return v < min ? min : (v > max ? max : v);
}
///@}
/// v limited to [0, 1].
constexpr float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}
/// |v|.
constexpr float Abs(float v)
{
    return v < 0.0f ? -v : v;
}
/// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float v)
{
    return v >= 0.0f ? 1.0f : -1.0f;
}

/// The point at t between a and b, t not clamped.
constexpr float LerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}
/// Blends a to b with t clamped to 0..1.
constexpr float Lerp(float a, float b, float t)
{
    return LerpUnclamped(a, b, Clamp01(t));
}
/// Where v lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v)
{
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

/// True when a and b differ by less than a millionth of the larger magnitude (or a few denormals near 0).
constexpr bool Approximately(float a, float b)
{
    return Abs(b - a) < std::max(1e-6f * std::max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

/// Wraps t into 0..length (for a positive length).
inline float Repeat(float t, float length)
{
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
/// Moves t back and forth between 0 and length.
inline float PingPong(float t, float length)
{
    return length - Abs(Repeat(t, length * 2.0f) - length);
}
/// The shortest signed turn from current to target, in -180..180.
inline float DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}
/// Lerp that takes the shorter way round the circle.
inline float LerpAngle(float a, float b, float t)
{
    return a + DeltaAngle(a, b) * Clamp01(t);
}

/// Steps current toward target by at most maxDelta, never past it.
constexpr float MoveTowards(float current, float target, float maxDelta)
{
    return Abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
}
/// Steps an angle toward target by at most maxDelta degrees along the shorter way.
inline float MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return MoveTowards(current, current + delta, maxDelta);
}

/// Hermite blend from `from` to `to`: eases in and out, t clamped to 0..1.
constexpr float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

} // namespace Engine::Mathf
