/*
 * Turns a progress value into an eased one by handing it to the engine's EaseCurve. The curve is
 * picked at run time through an EaseType, or fixed by calling a named function. The time-driven
 * overload moves the caller's stored progress, clamps it and then eases it through the
 * two-argument form. Nothing is kept here between calls, so the progress belongs to the caller.
 */
#include "kelvane/math/Easing.hpp"

#include "platform/math/Mathf.hpp"

namespace Kelvane::Easing {

float Interpolate(float p, EaseType easeType)
{
    return Engine::EaseCurve(easeType, p);
}

// currentTime is both input and output, and holds a fraction of the duration, not seconds. From
// 0.5, a deltaTime of 0.5 over a duration of 2 makes a step of 0.25, giving 0.75, or 0.25 when
// reverse is set.
float Interpolate(float& currentTime, float duration, float deltaTime, bool reverse, EaseType easeType)
{
    // A zero duration with no time would make 0 / 0: no time is no step.
    float step = deltaTime == 0.0f ? 0.0f : deltaTime / duration;
    if (reverse) {
        step = -step;
    }
    // The clamp also absorbs the infinite step of a positive deltaTime over a zero duration:
    // progress lands on 1, or on 0 in reverse.
    currentTime = Engine::Mathf::Clamp01(currentTime + step);
    return Interpolate(currentTime, easeType);
}

float Linear(float p)
{
    return Engine::EaseCurve(EaseType::Linear, p);
}

float QuadraticEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::QuadraticEaseIn, p);
}

float QuadraticEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::QuadraticEaseOut, p);
}

float QuadraticEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::QuadraticEaseInOut, p);
}

float CubicEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::CubicEaseIn, p);
}

float CubicEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::CubicEaseOut, p);
}

float CubicEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::CubicEaseInOut, p);
}

float QuarticEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::QuarticEaseIn, p);
}

float QuarticEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::QuarticEaseOut, p);
}

float QuarticEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::QuarticEaseInOut, p);
}

float QuinticEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::QuinticEaseIn, p);
}

float QuinticEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::QuinticEaseOut, p);
}

float QuinticEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::QuinticEaseInOut, p);
}

float SineEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::SineEaseIn, p);
}

float SineEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::SineEaseOut, p);
}

float SineEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::SineEaseInOut, p);
}

float CircularEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::CircularEaseIn, p);
}

float CircularEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::CircularEaseOut, p);
}

float CircularEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::CircularEaseInOut, p);
}

float ExponentialEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::ExponentialEaseIn, p);
}

float ExponentialEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::ExponentialEaseOut, p);
}

float ExponentialEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::ExponentialEaseInOut, p);
}

float ElasticEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::ElasticEaseIn, p);
}

float ElasticEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::ElasticEaseOut, p);
}

float ElasticEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::ElasticEaseInOut, p);
}

// At p = 0.5 this is 0.125 − 0.5 × 1 = −0.375, so whatever takes the result must cope with
// negative values.
float BackEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::BackEaseIn, p);
}

float BackEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::BackEaseOut, p);
}

float BackEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::BackEaseInOut, p);
}

float BounceEaseIn(float p)
{
    return Engine::EaseCurve(EaseType::BounceEaseIn, p);
}

float BounceEaseOut(float p)
{
    return Engine::EaseCurve(EaseType::BounceEaseOut, p);
}

// p goes on unclamped, as in the other named forms; only the time-driven Interpolate limits
// progress to 0..1.
float BounceEaseInOut(float p)
{
    return Engine::EaseCurve(EaseType::BounceEaseInOut, p);
}

} // namespace Kelvane::Easing
