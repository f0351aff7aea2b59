// The geometry of a collider: ColliderShape is what the component describes in its own object's space,
// WorldShape the same solid placed in the world by the object's transform (rotation and scale included),
// ready for the overlap tests. Scale is taken as the transform's lossy scale, by magnitude: a box under a
// rotated, non-uniformly scaled parent is approximated by it. Units are world units.
#pragma once

#include "platform/math/Matrix4x4.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/physics/Aabb.hpp"

#include <array>
#include <cstdint>

namespace Engine {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;
    /// Box: edge lengths.
    Vector3 size = Vector3::One();
    /// Sphere and capsule.
    float radius = 0.5f;
    /// Capsule: length from tip to tip, along `direction` (0 = X, 1 = Y, 2 = Z).
    float height = 2.0f;
    int direction = 1;
    bool isTrigger = false;

    bool operator==(const ColliderShape&) const = default;
};

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    /// Box and sphere centre.
    Vector3 center;
    /// Box: unit axes and half lengths along them.
    std::array<Vector3, 3> axes = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    Vector3 halfExtents;
    /// Capsule: the segment that a sphere of `radius` sweeps.
    Vector3 segmentStart;
    Vector3 segmentEnd;
    float radius = 0;
    Aabb bounds;

    /// The local shape placed by a transform's matrix, world rotation and lossy scale.
    static WorldShape Place(const ColliderShape& shape, const Matrix4x4& localToWorld, Quaternion rotation,
                            Vector3 lossyScale);
};

} // namespace Engine
