/*
 * Interpolates, draws, clamps and tests ints against the inherited bounds. Only the interpolation
 * leaves int arithmetic, so bounds beyond 2^24 in size may be rounded there.
 */
#include "kelvane/math/IntRange.hpp"

#include "platform/core/Random.hpp"
#include "platform/math/Mathf.hpp"

#include <limits>

namespace Kelvane {

namespace {

// Floats round the widest ints outward (the largest int becomes 2^31), and no int holds 2^31.
constexpr float IntLimit = 2147483648.0f;

} // namespace

int IntRange::Get(float lerpTime) const
{
    const auto low = static_cast<float>(min);
    const auto high = static_cast<float>(max);
    const float value = low + (high - low) * Engine::Mathf::Clamp01(lerpTime);
    // Converting a float outside the int range is undefined, so such values saturate first. The
    // tests differ because -2^31 is itself an int while 2^31 is not.
    if (value >= IntLimit) {
        return std::numeric_limits<int>::max();
    }
    if (value < -IntLimit) {
        return std::numeric_limits<int>::min();
    }
    // From 0 to 10 at 0.57, 5.7 becomes 5.
    return static_cast<int>(value);
}

int IntRange::Get() const
{
    return Engine::Random::Range(min, max);
}

int IntRange::Clamp(int val) const
{
    if (val < min) {
        return min;
    }
    return val > max ? max : val;
}

void IntRange::ClampInPlace(int& val) const
{
    val = Clamp(val);
}

bool IntRange::IsInRangeExclusive(int val) const
{
    return min < val && val < max;
}

bool IntRange::IsInRangeInclusive(int val) const
{
    return min <= val && val <= max;
}

} // namespace Kelvane
