/// @struct Engine::ColliderShape
/// The geometry of a collider: ColliderShape is what the component describes in its own object's space,
/// WorldShape the same solid placed in the world by the object's transform (rotation and scale included),
/// ready for the overlap tests. Scale is taken as the transform's lossy scale, by magnitude: a box under a
/// rotated, non-uniformly scaled parent is approximated by it. Units are world units.
#pragma once

#include "platform/math/Matrix4x4.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/physics/Aabb.hpp"

#include <array>
#include <cstdint>

namespace Engine {

/// The shape of a collider.
enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

struct ColliderShape {
    /// The shape.
    ShapeKind kind = ShapeKind::Box;
    /// Centre in local space.
    Vector3 center;
    /// Box: edge lengths.
    Vector3 size = Vector3::One();
    /// Sphere and capsule.
    float radius = 0.5f;
    /// Capsule: length from tip to tip, along `direction` (0 = X, 1 = Y, 2 = Z).
    float height = 2.0f;
    /// Capsule axis (0: X, 1: Y, 2: Z).
    int direction = 1;
    /// Whether it is a trigger.
    bool isTrigger = false;

    /// Equal when every field is.
    bool operator==(const ColliderShape&) const = default;
};

/// A collider's shape placed in the world.
struct WorldShape {
    /// The shape.
    ShapeKind kind = ShapeKind::Box;
    /// Box and sphere centre.
    Vector3 center;
    /// Box: unit axes and half lengths along them.
    std::array<Vector3, 3> axes = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    /// Box half sizes along its axes.
    Vector3 halfExtents;
    /// Capsule: the segment that a sphere of `radius` sweeps.
    Vector3 segmentStart;
    /// Capsule: the end of its inner segment.
    Vector3 segmentEnd;
    /// Sphere or capsule radius.
    float radius = 0;
    /// Bounding box in the world.
    Aabb bounds;

    /// The local shape placed by a transform's matrix, world rotation and lossy scale.
    static WorldShape Place(const ColliderShape& shape, const Matrix4x4& localToWorld, Quaternion rotation,
                            Vector3 lossyScale);
};

} // namespace Engine
