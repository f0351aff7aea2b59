/*
 * Turns a progress value into the eased share of a change with closed formulas and no stored
 * state, so the result depends on the curve and p alone. EaseValue clamps the progress and hands
 * it to EaseCurve, which picks one formula; the bounce curves share the helper BounceOut. The
 * InOut curves squeeze the In shape into the first half and the Out shape into the second, and the
 * two halves meet at 0.5.
 */
#include "platform/tween/Ease.hpp"

#include "platform/math/Mathf.hpp"

#include <cmath>

namespace Engine {
namespace {

// The curves' own constants, as 32-bit floats: their values are part of every curve's result.
constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707964f;
// 13 quarter turns: the elastic curves' wobble rate (the float 20.420353).
constexpr float ElasticRate = 13.0f * HALF_PI;

// Four parabolas split at 4/11, 8/11 and 0.9; the other bounce curves are made of it.
float BounceOut(float p)
{
    // Neighbouring pieces meet at 1 at each split, where the curve touches the end value and
    // rebounds: 121 * (4/11)^2 / 16 = 1. The second piece dips to 0.7 at p = 6/11. Changing one
    // coefficient alone would make the curve jump.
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

} // namespace

float EaseCurve(Ease ease, float p)
{
    switch (ease) {
    case Ease::Linear: {
        return p;
    }
    case Ease::InQuad: {
        return p * p;
    }
    case Ease::OutQuad: {
        return -(p * (p - 2.0f));
    }
    case Ease::InOutQuad: {
        if (p < 0.5f) {
            return 2.0f * p * p;
        }
        return (-2.0f * p * p) + (4.0f * p) - 1.0f;
    }
    case Ease::InCubic: {
        return p * p * p;
    }
    case Ease::OutCubic: {
        const float f = p - 1.0f;
        return f * f * f + 1.0f;
    }
    case Ease::InOutCubic: {
        if (p < 0.5f) {
            return 4.0f * p * p * p;
        }
        const float f = 2.0f * p - 2.0f;
        return 0.5f * f * f * f + 1.0f;
    }
    case Ease::InQuart: {
        return p * p * p * p;
    }
    case Ease::OutQuart: {
        const float f = p - 1.0f;
        // (1 - p) is -f, so this is 1 - f^4: p = 0.5 gives 1 - 0.0625 = 0.9375.
        return f * f * f * (1.0f - p) + 1.0f;
    }
    case Ease::InOutQuart: {
        if (p < 0.5f) {
            return 8.0f * p * p * p * p;
        }
        const float f = p - 1.0f;
        return -8.0f * f * f * f * f + 1.0f;
    }
    case Ease::InQuint: {
        return p * p * p * p * p;
    }
    case Ease::OutQuint: {
        const float f = p - 1.0f;
        return f * f * f * f * f + 1.0f;
    }
    case Ease::InOutQuint: {
        if (p < 0.5f) {
            return 16.0f * p * p * p * p * p;
        }
        const float f = 2.0f * p - 2.0f;
        return 0.5f * f * f * f * f * f + 1.0f;
    }
    case Ease::InSine: {
        return std::sin((p - 1.0f) * HALF_PI) + 1.0f;
    }
    case Ease::OutSine: {
        return std::sin(p * HALF_PI);
    }
    case Ease::InOutSine: {
        return 0.5f * (1.0f - std::cos(p * PI));
    }
    case Ease::InCirc: {
        // The root is real only for p from -1 to 1; a p beyond that, which this function does not
        // clamp, gives NaN.
        return 1.0f - std::sqrt(1.0f - p * p);
    }
    case Ease::OutCirc: {
        return std::sqrt((2.0f - p) * p);
    }
    case Ease::InOutCirc: {
        if (p < 0.5f) {
            return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * (p * p)));
        }
        return 0.5f * (std::sqrt(-((2.0f * p) - 3.0f) * ((2.0f * p) - 1.0f)) + 1.0f);
    }
    case Ease::InExpo: {
        // Exactly 0 only: 2^-10 would otherwise leave the curve short of its start.
        return p == 0.0f ? p : std::exp2(10.0f * (p - 1.0f));
    }
    case Ease::OutExpo: {
        // At p = 1 the formula alone stops at 1 - 2^-10, about 0.999, so the end is returned as it
        // is.
        return Mathf::Approximately(p, 1.0f) ? p : 1.0f - std::exp2(-10.0f * p);
    }
    case Ease::InOutExpo: {
        if (Mathf::Approximately(p, 0.0f) || Mathf::Approximately(p, 1.0f)) {
            return p;
        }
        if (p < 0.5f) {
            return 0.5f * std::exp2((20.0f * p) - 10.0f);
        }
        return -0.5f * std::exp2((-20.0f * p) + 10.0f) + 1.0f;
    }
    case Ease::InElastic: {
        // 13 quarter turns end on a sine of 1, so p = 1 gives 1 up to rounding, while the power of
        // two keeps the early swings small.
        return std::sin(ElasticRate * p) * std::exp2(10.0f * (p - 1.0f));
    }
    case Ease::OutElastic: {
        return std::sin(-ElasticRate * (p + 1.0f)) * std::exp2(-10.0f * p) + 1.0f;
    }
    case Ease::InOutElastic: {
        if (p < 0.5f) {
            return 0.5f * std::sin(ElasticRate * (2.0f * p)) * std::exp2(10.0f * ((2.0f * p) - 1.0f));
        }
        // OutElastic at 2p - 1, halved and raised by 0.5: the 2 is that curve's own 1 plus the 1
        // that lifts the second half.
        return 0.5f *
               (std::sin(-ElasticRate * ((2.0f * p - 1.0f) + 1.0f)) * std::exp2(-10.0f * (2.0f * p - 1.0f)) +
                2.0f);
    }
    case Ease::InBack: {
        // The sine term first pulls the curve below its start: p = 0.5 gives 0.125 - 0.5 = -0.375.
        return p * p * p - p * std::sin(p * PI);
    }
    case Ease::OutBack: {
        const float f = 1.0f - p;
        return 1.0f - (f * f * f - f * std::sin(f * PI));
    }
    case Ease::InOutBack: {
        if (p < 0.5f) {
            const float f = 2.0f * p;
            return 0.5f * (f * f * f - f * std::sin(f * PI));
        }
        const float f = 1.0f - (2.0f * p - 1.0f);
        return 0.5f * (1.0f - (f * f * f - f * std::sin(f * PI))) + 0.5f;
    }
    case Ease::InBounce: {
        return 1.0f - BounceOut(1.0f - p);
    }
    case Ease::InOutBounce: {
        if (p < 0.5f) {
            return 0.5f * (1.0f - BounceOut(1.0f - 2.0f * p));
        }
        return 0.5f * BounceOut(2.0f * p - 1.0f) + 0.5f;
    }
    case Ease::OutBounce:
        return BounceOut(p);
    }
    return p;
}

float EaseValue(Ease ease, float t)
{
    // The clamp also keeps the roots of the circular curves real.
    return EaseCurve(ease, Mathf::Clamp01(t));
}

} // namespace Engine
