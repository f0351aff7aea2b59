/// @enum Engine::Ease
/// Easing curves, one vocabulary for the engine's tweens and Kelvane's easers (Kelvane::Easing::EaseType
/// is this enum): each maps a progress p, normally 0..1, onto the share of the change applied, 0 at the
/// start and 1 at the end (elastic and back curves overshoot on the way). Each curve has two spellings,
/// the engine's (InQuad) and Kelvane's (QuadraticEaseIn), of the same value. A tween without a curve of
/// its own takes the TweenRunner's default (OutQuad unless changed).
#pragma once

namespace Engine {

enum class Ease : int {
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InCirc,
    OutCirc,
    InOutCirc,
    InExpo,
    OutExpo,
    InOutExpo,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // Kelvane's spellings of the same curves.
    QuadraticEaseIn = InQuad,
    QuadraticEaseOut = OutQuad,
    QuadraticEaseInOut = InOutQuad,
    CubicEaseIn = InCubic,
    CubicEaseOut = OutCubic,
    CubicEaseInOut = InOutCubic,
    QuarticEaseIn = InQuart,
    QuarticEaseOut = OutQuart,
    QuarticEaseInOut = InOutQuart,
    QuinticEaseIn = InQuint,
    QuinticEaseOut = OutQuint,
    QuinticEaseInOut = InOutQuint,
    SineEaseIn = InSine,
    SineEaseOut = OutSine,
    SineEaseInOut = InOutSine,
    CircularEaseIn = InCirc,
    CircularEaseOut = OutCirc,
    CircularEaseInOut = InOutCirc,
    ExponentialEaseIn = InExpo,
    ExponentialEaseOut = OutExpo,
    ExponentialEaseInOut = InOutExpo,
    ElasticEaseIn = InElastic,
    ElasticEaseOut = OutElastic,
    ElasticEaseInOut = InOutElastic,
    BackEaseIn = InBack,
    BackEaseOut = OutBack,
    BackEaseInOut = InOutBack,
    BounceEaseIn = InBounce,
    BounceEaseOut = OutBounce,
    BounceEaseInOut = InOutBounce,
};

/// The curve's value at p, p not clamped; a value outside the curves eases like Linear.
float EaseCurve(Ease ease, float p);
/// The curve's value at t, with t clamped to 0..1 (what tweens use).
float EaseValue(Ease ease, float t);

} // namespace Engine
