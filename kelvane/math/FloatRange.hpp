/// @file
/// FloatRange: a range of 32-bit floats, from min to max. Random draws include both bounds. A value that
/// is not a number lies in no range and passes Clamp unchanged.
#pragma once

#include "kelvane/math/BaseRange.hpp"

namespace Kelvane {

/// A range of floats, with both bounds included in random draws.
class FloatRange : public BaseRange<float> {
public:
    FloatRange() = default;
    /// A range from min to max, taken as given.
    FloatRange(float min, float max) : BaseRange(min, max) {}

    float Get(float lerpTime) const override;
    float Get() const override;
    float Clamp(float val) const override;
    void ClampInPlace(float& val) const override;
    bool IsInRangeExclusive(float val) const override;
    bool IsInRangeInclusive(float val) const override;
};

} // namespace Kelvane
