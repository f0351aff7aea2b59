/*
 * Evaluates the easing curves in closed form from the clamped share alone, keeping nothing between
 * calls.
 */
#include "platform/tween/Ease.hpp"

#include "platform/math/Mathf.hpp"

#include <cmath>

namespace Engine {

float EaseValue(Ease ease, float t)
{
    t = Mathf::Clamp01(t);
    const float back = 1.0f - t;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * Mathf::Pi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * Mathf::Pi * 0.5f);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(Mathf::Pi * t));
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - back * back;
    case Ease::InOutQuad:
        // Two half-height curves meet at 0.5: t = 0.25 gives 2 * 0.0625 = 0.125, and t = 0.75
        // gives 1 - 2 * 0.0625 = 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * back * back;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - back * back * back;
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * back * back * back;
    }
    return t;
}

} // namespace Engine
