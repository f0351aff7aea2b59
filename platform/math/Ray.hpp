/// @struct Engine::Ray
/// A half-line from an origin along a unit direction (camera picking, plane casts). Plain value type;
/// distances along it are in world units.
#pragma once

#include "platform/math/Vector3.hpp"

namespace Engine {

struct Ray {
    /// Start point.
    Vector3 origin;
    /// Direction (unit length).
    Vector3 direction = Vector3::Forward();

    constexpr Ray() = default;
    /// Normalises the direction (a zero direction stays zero).
    Ray(Vector3 origin, Vector3 direction) : origin(origin), direction(direction.Normalized()) {}

    /// The point `distance` units along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace Engine
