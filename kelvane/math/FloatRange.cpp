/*
 * Interpolates, draws, clamps and tests floats against the inherited min and max, which are never
 * reordered: with min above max, both range tests reject every value.
 */
#include "kelvane/math/FloatRange.hpp"

#include "platform/core/Random.hpp"
#include "platform/math/Mathf.hpp"

namespace Kelvane {

float FloatRange::Get(float lerpTime) const
{
    // From 2 to 6, a lerpTime of 0.25 gives 3, and 1.5 counts as 1 and gives 6.
    return min + (max - min) * Engine::Mathf::Clamp01(lerpTime);
}

float FloatRange::Get() const
{
    return Engine::Random::Range(min, max);
}

float FloatRange::Clamp(float val) const
{
    if (val < min) {
        return min;
    }
    return val > max ? max : val;
}

void FloatRange::ClampInPlace(float& val) const
{
    val = Clamp(val);
}

bool FloatRange::IsInRangeExclusive(float val) const
{
    return min < val && val < max;
}

bool FloatRange::IsInRangeInclusive(float val) const
{
    return min <= val && val <= max;
}

} // namespace Kelvane
