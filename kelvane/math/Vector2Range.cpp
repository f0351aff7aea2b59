#include "kelvane/math/Vector2Range.hpp"

#include "kelvane/math/FloatRange.hpp"
#include "platform/core/Random.hpp"
#include "platform/math/Mathf.hpp"

namespace Kelvane {

namespace {

// One component's bounds as a float range, so that every component follows the float rules.
FloatRange Bounds(const Vector2Range& range, int component)
{
    return FloatRange(range.min[component], range.max[component]);
}

} // namespace

Engine::Vector2 Vector2Range::Get(float time) const
{
    const float t = Engine::Mathf::Clamp01(time);
    return min + (max - min) * t;
}

Engine::Vector2 Vector2Range::Get() const
{
    Engine::Vector2 result;
    // x first: the order fixes which generator value lands in which component.
    for (int i = 0; i < 2; ++i) {
        result[i] = Engine::Random::Range(min[i], max[i]);
    }
    return result;
}

Engine::Vector2 Vector2Range::Clamp(Engine::Vector2 val) const
{
    for (int i = 0; i < 2; ++i) {
        val[i] = Bounds(*this, i).Clamp(val[i]);
    }
    return val;
}

void Vector2Range::ClampInPlace(Engine::Vector2& val) const
{
    val = Clamp(val);
}

bool Vector2Range::IsInRangeExclusive(Engine::Vector2 val) const
{
    for (int i = 0; i < 2; ++i) {
        if (!Bounds(*this, i).IsInRangeExclusive(val[i])) {
            return false;
        }
    }
    return true;
}

bool Vector2Range::IsInRangeInclusive(Engine::Vector2 val) const
{
    for (int i = 0; i < 2; ++i) {
        if (!Bounds(*this, i).IsInRangeInclusive(val[i])) {
            return false;
        }
    }
    return true;
}

} // namespace Kelvane
