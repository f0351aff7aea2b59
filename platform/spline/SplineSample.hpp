/// @struct Engine::SplineSample
/// One point of a curve: where it is and which way the curve runs there. World space, as Spline::Sample
/// returns it: the rotation's forward runs along the curve, its up leans toward the curve's up vector.
#pragma once

#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

namespace Engine {

struct SplineSample {
    /// World position on the curve.
    Vector3 location;
    /// World rotation along the curve, with the curve's up.
    Quaternion rotation;
};

} // namespace Engine
