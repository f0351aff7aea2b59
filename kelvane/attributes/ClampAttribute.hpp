// Marks a number field whose editor control is clamped to a range (a slider between the two limits).
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"
#include "platform/math/Vector2.hpp"

namespace Kelvane {

struct ClampAttribute : FieldMarker {
    /// x is the lower limit, y the upper.
    const Engine::Vector2 ClampLimits;

    ClampAttribute(float min, float max) : ClampLimits(min, max) {}
};

} // namespace Kelvane
