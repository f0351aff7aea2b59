/// @namespace Kelvane::Easing
/// Easing: 31 curves that map a progress p (normally 0..1, never clamped here) to an eased value, and a
/// time-driven form that advances a stored progress by a frame's time. Pure 32-bit float computation:
/// no state, no allocation, no messages. A value of EaseType outside 0..30 eases like Linear. The curves
/// are the engine's (platform/tween/Ease.hpp), which tweens use too.
#pragma once

#include "platform/tween/Ease.hpp"

namespace Kelvane::Easing {

/// The curves an Easer follows: the engine's own easing vocabulary, so one value serves an Easer and a
/// tween alike (`tween.SetEase(EaseType::BounceEaseOut)`).
using EaseType = Engine::Ease;

/// π as a float.
inline constexpr float PI = 3.1415927f;
/// π / 2 as a float.
inline constexpr float HALF_PI = 1.5707964f;

/// The eased value of p by the curve easeType (p is not clamped).
float Interpolate(float p, EaseType easeType);
/// Moves currentTime by deltaTime / duration (backwards when reverse), clamped to 0..1, and eases it.
float Interpolate(float& currentTime, float duration, float deltaTime, bool reverse = false,
                  EaseType easeType = EaseType::Linear);

/// p unchanged.
float Linear(float p);
///@{
/// The curve of that name at progress p (0 to 1): 0 at 0, 1 at 1.
float QuadraticEaseIn(float p);
float QuadraticEaseOut(float p);
float QuadraticEaseInOut(float p);
float CubicEaseIn(float p);
float CubicEaseOut(float p);
float CubicEaseInOut(float p);
float QuarticEaseIn(float p);
float QuarticEaseOut(float p);
float QuarticEaseInOut(float p);
float QuinticEaseIn(float p);
float QuinticEaseOut(float p);
float QuinticEaseInOut(float p);
float SineEaseIn(float p);
float SineEaseOut(float p);
float SineEaseInOut(float p);
float CircularEaseIn(float p);
float CircularEaseOut(float p);
float CircularEaseInOut(float p);
float ExponentialEaseIn(float p);
float ExponentialEaseOut(float p);
float ExponentialEaseInOut(float p);
float ElasticEaseIn(float p);
float ElasticEaseOut(float p);
float ElasticEaseInOut(float p);
/// No overshoot constant: p³ − p × sin(p × PI), which dips below 0 on the way.
float BackEaseIn(float p);
float BackEaseOut(float p);
float BackEaseInOut(float p);
float BounceEaseIn(float p);
/// Four parabolas split at 4/11, 8/11 and 0.9.
float BounceEaseOut(float p);
float BounceEaseInOut(float p);
///@}

} // namespace Kelvane::Easing
