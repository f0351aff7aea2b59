/*
 * Maps progress p onto eased progress through families of curves that run from 0 to 1. Within a
 * family, the Out curve is the In curve mirrored, 1 - In(1 - p), and InOut plays In at half size
 * up to p = 0.5 and Out at half size after it. One Interpolate picks the curve by EaseType; the
 * other first advances the caller's progress and then calls it. The curve functions keep no state
 * and take p as given; only the stepping Interpolate clamps it.
 */
#include "kelvane/math/Easing.hpp"

#include "platform/math/Mathf.hpp"

#include <cmath>

namespace Kelvane::Easing {

namespace {

// 13 quarter turns: the elastic curves' wobble rate (the float 20.420353).
constexpr float ElasticRate = 13.0f * HALF_PI;

} // namespace

float Interpolate(float p, EaseType easeType)
{
    switch (easeType) {
    case EaseType::Linear:
        return Linear(p);
    case EaseType::QuadraticEaseIn:
        return QuadraticEaseIn(p);
    case EaseType::QuadraticEaseOut:
        return QuadraticEaseOut(p);
    case EaseType::QuadraticEaseInOut:
        return QuadraticEaseInOut(p);
    case EaseType::CubicEaseIn:
        return CubicEaseIn(p);
    case EaseType::CubicEaseOut:
        return CubicEaseOut(p);
    case EaseType::CubicEaseInOut:
        return CubicEaseInOut(p);
    case EaseType::QuarticEaseIn:
        return QuarticEaseIn(p);
    case EaseType::QuarticEaseOut:
        return QuarticEaseOut(p);
    case EaseType::QuarticEaseInOut:
        return QuarticEaseInOut(p);
    case EaseType::QuinticEaseIn:
        return QuinticEaseIn(p);
    case EaseType::QuinticEaseOut:
        return QuinticEaseOut(p);
    case EaseType::QuinticEaseInOut:
        return QuinticEaseInOut(p);
    case EaseType::SineEaseIn:
        return SineEaseIn(p);
    case EaseType::SineEaseOut:
        return SineEaseOut(p);
    case EaseType::SineEaseInOut:
        return SineEaseInOut(p);
    case EaseType::CircularEaseIn:
        return CircularEaseIn(p);
    case EaseType::CircularEaseOut:
        return CircularEaseOut(p);
    case EaseType::CircularEaseInOut:
        return CircularEaseInOut(p);
    case EaseType::ExponentialEaseIn:
        return ExponentialEaseIn(p);
    case EaseType::ExponentialEaseOut:
        return ExponentialEaseOut(p);
    case EaseType::ExponentialEaseInOut:
        return ExponentialEaseInOut(p);
    case EaseType::ElasticEaseIn:
        return ElasticEaseIn(p);
    case EaseType::ElasticEaseOut:
        return ElasticEaseOut(p);
    case EaseType::ElasticEaseInOut:
        return ElasticEaseInOut(p);
    case EaseType::BackEaseIn:
        return BackEaseIn(p);
    case EaseType::BackEaseOut:
        return BackEaseOut(p);
    case EaseType::BackEaseInOut:
        return BackEaseInOut(p);
    case EaseType::BounceEaseIn:
        return BounceEaseIn(p);
    case EaseType::BounceEaseOut:
        return BounceEaseOut(p);
    case EaseType::BounceEaseInOut:
        return BounceEaseInOut(p);
    }
    // Reached only by a value without a case above, such as a number cast to EaseType.
    return Linear(p);
}

// currentTime is a fraction, not seconds, and the caller keeps it between calls. With duration 2
// and deltaTime 0.5 the step is 0.25, so 0.5 moves to 0.75, or to 0.25 in reverse.
float Interpolate(float& currentTime, float duration, float deltaTime, bool reverse, EaseType easeType)
{
    // A zero duration with no time would make 0 / 0: no time is no step.
    float step = deltaTime == 0.0f ? 0.0f : deltaTime / duration;
    if (reverse) {
        step = -step;
    }
    // A zero duration with positive deltaTime makes the step infinite; the clamp turns that into
    // 1, or 0 in reverse.
    currentTime = Engine::Mathf::Clamp01(currentTime + step);
    return Interpolate(currentTime, easeType);
}

float Linear(float p)
{
    return p;
}

float QuadraticEaseIn(float p)
{
    return p * p;
}

float QuadraticEaseOut(float p)
{
    // Equals 1 - (1 - p)^2, so 0.5 gives 0.75.
    return -(p * (p - 2.0f));
}

float QuadraticEaseInOut(float p)
{
    if (p < 0.5f) {
        return 2.0f * p * p;
    }
    return (-2.0f * p * p) + (4.0f * p) - 1.0f;
}

float CubicEaseIn(float p)
{
    return p * p * p;
}

float CubicEaseOut(float p)
{
    const float f = p - 1.0f;
    return f * f * f + 1.0f;
}

float CubicEaseInOut(float p)
{
    if (p < 0.5f) {
        return 4.0f * p * p * p;
    }
    // f runs from -1 at p = 0.5 to 0 at p = 1, which lifts the result from 0.5 to 1.
    const float f = 2.0f * p - 2.0f;
    return 0.5f * f * f * f + 1.0f;
}

float QuarticEaseIn(float p)
{
    return p * p * p * p;
}

float QuarticEaseOut(float p)
{
    const float f = p - 1.0f;
    // A plain fourth power would lose the sign of f, so one factor is 1 - p: at p = 0 the product
    // is -1 and the result 0.
    return f * f * f * (1.0f - p) + 1.0f;
}

float QuarticEaseInOut(float p)
{
    if (p < 0.5f) {
        return 8.0f * p * p * p * p;
    }
    const float f = p - 1.0f;
    return -8.0f * f * f * f * f + 1.0f;
}

float QuinticEaseIn(float p)
{
    return p * p * p * p * p;
}

float QuinticEaseOut(float p)
{
    const float f = p - 1.0f;
    return f * f * f * f * f + 1.0f;
}

float QuinticEaseInOut(float p)
{
    if (p < 0.5f) {
        return 16.0f * p * p * p * p * p;
    }
    const float f = 2.0f * p - 2.0f;
    return 0.5f * f * f * f * f * f + 1.0f;
}

float SineEaseIn(float p)
{
    return std::sin((p - 1.0f) * HALF_PI) + 1.0f;
}

float SineEaseOut(float p)
{
    return std::sin(p * HALF_PI);
}

float SineEaseInOut(float p)
{
    return 0.5f * (1.0f - std::cos(p * PI));
}

float CircularEaseIn(float p)
{
    // Needs p within -1..1; beyond that the root's argument is negative and the result NaN.
    return 1.0f - std::sqrt(1.0f - p * p);
}

float CircularEaseOut(float p)
{
    return std::sqrt((2.0f - p) * p);
}

float CircularEaseInOut(float p)
{
    if (p < 0.5f) {
        return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * (p * p)));
    }
    return 0.5f * (std::sqrt(-((2.0f * p) - 3.0f) * ((2.0f * p) - 1.0f)) + 1.0f);
}

float ExponentialEaseIn(float p)
{
    // Exactly 0 only: 2^-10 would otherwise leave the curve short of its start.
    return p == 0.0f ? p : std::exp2(10.0f * (p - 1.0f));
}

float ExponentialEaseOut(float p)
{
    // Without the test, p = 1 would stop at 1 - 2^-10, about 0.999.
    return Engine::Mathf::Approximately(p, 1.0f) ? p : 1.0f - std::exp2(-10.0f * p);
}

float ExponentialEaseInOut(float p)
{
    if (Engine::Mathf::Approximately(p, 0.0f) || Engine::Mathf::Approximately(p, 1.0f)) {
        return p;
    }
    if (p < 0.5f) {
        return 0.5f * std::exp2((20.0f * p) - 10.0f);
    }
    return -0.5f * std::exp2((-20.0f * p) + 10.0f) + 1.0f;
}

float ElasticEaseIn(float p)
{
    // Thirteen quarter turns end on a sine of 1, so p = 1 gives 1. On the way the curve swings
    // below 0: p = 11/13 gives about -0.34.
    return std::sin(ElasticRate * p) * std::exp2(10.0f * (p - 1.0f));
}

float ElasticEaseOut(float p)
{
    return std::sin(-ElasticRate * (p + 1.0f)) * std::exp2(-10.0f * p) + 1.0f;
}

float ElasticEaseInOut(float p)
{
    if (p < 0.5f) {
        return 0.5f * std::sin(ElasticRate * (2.0f * p)) * std::exp2(10.0f * ((2.0f * p) - 1.0f));
    }
    // The inner 2p - 1 restarts progress for this half. The 2 is the ease-out's own 1 plus 1 for
    // the finished first half, before halving.
    return 0.5f *
           (std::sin(-ElasticRate * ((2.0f * p - 1.0f) + 1.0f)) * std::exp2(-10.0f * (2.0f * p - 1.0f)) +
            2.0f);
}

float BackEaseIn(float p)
{
    // The sine term pulls the curve below 0 before it recovers: p = 0.5 gives 0.125 - 0.5 =
    // -0.375.
    return p * p * p - p * std::sin(p * PI);
}

float BackEaseOut(float p)
{
    const float f = 1.0f - p;
    // The mirrored dip becomes an overshoot: p = 0.5 gives 1.375.
    return 1.0f - (f * f * f - f * std::sin(f * PI));
}

float BackEaseInOut(float p)
{
    if (p < 0.5f) {
        const float f = 2.0f * p;
        return 0.5f * (f * f * f - f * std::sin(f * PI));
    }
    const float f = 1.0f - (2.0f * p - 1.0f);
    return 0.5f * (1.0f - (f * f * f - f * std::sin(f * PI))) + 0.5f;
}

float BounceEaseIn(float p)
{
    return 1.0f - BounceEaseOut(1.0f - p);
}

float BounceEaseOut(float p)
{
    // Four arcs that meet at height 1, at p = 4/11, 8/11 and 0.9. The first climbs from 0; the
    // others dip to about 0.7, 0.91 and 0.97. Limits and coefficients belong together: changing
    // one alone makes the curve jump.
    if (p < 4.0f / 11.0f) {
        return 121.0f * p * p * 0.0625f;
    }
    if (p < 8.0f / 11.0f) {
        return (9.075f * p * p) - (9.9f * p) + 3.4f;
    }
    if (p < 0.9f) {
        return (12.066482f * p * p) - (19.635458f * p) + 8.898061f;
    }
    return (10.8f * p * p) - (20.52f * p) + 10.72f;
}

float BounceEaseInOut(float p)
{
    if (p < 0.5f) {
        // This is BounceEaseIn(2p) at half height: p = 0.25 gives 0.5 * (1 - 0.71875), about 0.14.
        return 0.5f * (1.0f - BounceEaseOut(1.0f - 2.0f * p));
    }
    return 0.5f * BounceEaseOut(2.0f * p - 1.0f) + 0.5f;
}

} // namespace Kelvane::Easing
