/// @namespace Kelvane::MathUtils
/// MathUtils: directions and look rotations from one point to another, and rings of points around a
/// centre in the horizontal plane. Stateless; 3D vectors of 32-bit floats, distances in world units.
#pragma once

#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

#include <vector>

namespace Kelvane::MathUtils {

/// Unit vector from start to target (flatY drops the height difference); zero when they coincide.
Engine::Vector3 GetDirection(Engine::Vector3 target, Engine::Vector3 start, bool flatY);
/// The look rotation along GetDirection with world up; the platform's choice for a zero direction.
Engine::Quaternion LookAt(Engine::Vector3 target, Engine::Vector3 start, bool flatY);
/// Ring `step`: initialAmount × step points 2 × step × |radius| out, the first halfway from +X to −Z.
std::vector<Engine::Vector3> GetCircularPositions(Engine::Vector3 startPosition, int initialAmount,
                                                  float radius, int step);

} // namespace Kelvane::MathUtils
