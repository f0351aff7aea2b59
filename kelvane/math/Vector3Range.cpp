#include "kelvane/math/Vector3Range.hpp"

#include "kelvane/math/FloatRange.hpp"
#include "platform/core/Random.hpp"
#include "platform/math/Mathf.hpp"

namespace Kelvane {

namespace {

// One component's bounds as a float range, so that every component follows the float rules.
FloatRange Bounds(const Vector3Range& range, int component)
{
    return FloatRange(range.min[component], range.max[component]);
}

} // namespace

Engine::Vector3 Vector3Range::Get(float time) const
{
    const float t = Engine::Mathf::Clamp01(time);
    return min + (max - min) * t;
}

Engine::Vector3 Vector3Range::Get() const
{
    Engine::Vector3 result;
    // x first: the order fixes which generator value lands in which component.
    for (int i = 0; i < 3; ++i) {
        result[i] = Engine::Random::Range(min[i], max[i]);
    }
    return result;
}

Engine::Vector3 Vector3Range::Clamp(Engine::Vector3 val) const
{
    for (int i = 0; i < 3; ++i) {
        val[i] = Bounds(*this, i).Clamp(val[i]);
    }
    return val;
}

void Vector3Range::ClampInPlace(Engine::Vector3& val) const
{
    val = Clamp(val);
}

bool Vector3Range::IsInRangeExclusive(Engine::Vector3 val) const
{
    for (int i = 0; i < 3; ++i) {
        if (!Bounds(*this, i).IsInRangeExclusive(val[i])) {
            return false;
        }
    }
    return true;
}

bool Vector3Range::IsInRangeInclusive(Engine::Vector3 val) const
{
    for (int i = 0; i < 3; ++i) {
        if (!Bounds(*this, i).IsInRangeInclusive(val[i])) {
            return false;
        }
    }
    return true;
}

} // namespace Kelvane
