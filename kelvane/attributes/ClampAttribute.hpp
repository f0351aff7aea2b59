/// @file
/// Marks a number field whose editor control is clamped to a range (a slider between the two limits).
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"
#include "platform/math/Vector2.hpp"

namespace Kelvane {

/// Clamps a number field to ClampLimits in the editor.
struct ClampAttribute : FieldMarker {
    /// x is the lower limit, y the upper.
    const Engine::Vector2 ClampLimits;

    /// ClampLimits = (min, max).
    ClampAttribute(float min, float max) : ClampLimits(min, max) {}
};

} // namespace Kelvane
