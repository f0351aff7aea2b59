/// @file
/// IntRange: a range of 32-bit signed ints. Random draws take min and never max (equal bounds give that
/// bound); interpolation works in floats and truncates toward zero.
#pragma once

#include "kelvane/math/BaseRange.hpp"

namespace Kelvane {

/// A range of integers.
class IntRange : public BaseRange<int> {
public:
    IntRange() = default;
    /// A range from min to max, taken as given.
    IntRange(int min, int max) : BaseRange(min, max) {}

    int Get(float lerpTime) const override;
    int Get() const override;
    int Clamp(int val) const override;
    void ClampInPlace(int& val) const override;
    bool IsInRangeExclusive(int val) const override;
    bool IsInRangeInclusive(int val) const override;
};

} // namespace Kelvane
