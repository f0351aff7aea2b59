/*
 * Places a local shape in the world: the matrix moves the centre, the rotation turns the axes, and
 * the magnitudes of the lossy scale stretch the lengths. Each kind fills the fields its overlap
 * test reads, plus the bounds for the broad phase.
 */
#include "platform/physics/ColliderShape.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

Vector3 Abs(Vector3 v)
{
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float MaxComponent(Vector3 v)
{
    return std::max(v.x, std::max(v.y, v.z));
}

} // namespace

WorldShape WorldShape::Place(const ColliderShape& shape, const Matrix4x4& localToWorld, Quaternion rotation,
                             Vector3 lossyScale)
{
    WorldShape world;
    world.kind = shape.kind;
    world.center = localToWorld.MultiplyPoint3x4(shape.center);
    const Vector3 scale = Abs(lossyScale);
    switch (shape.kind) {
    case ShapeKind::Box: {
        world.axes = {rotation * Vector3::Right(), rotation * Vector3::Up(), rotation * Vector3::Forward()};
        world.halfExtents = Vector3::Scale(Abs(shape.size), scale) * 0.5f;
        Vector3 reach;
        for (int i = 0; i < 3; ++i) {
            // Each turned axis adds its share to the reach along every world axis. A cube with
            // half extents 1 turned 45 degrees about Z reaches 0.707 + 0.707 = 1.414 along X.
            reach += Abs(world.axes[i]) * world.halfExtents[i];
        }
        world.bounds = Aabb::Around(world.center, reach);
        break;
    }
    case ShapeKind::Sphere: {
        world.radius = std::fabs(shape.radius) * MaxComponent(scale);
        // A segment of zero length lets the overlap tests treat a sphere as a capsule.
        world.segmentStart = world.center;
        world.segmentEnd = world.center;
        world.bounds = Aabb::Around(world.center, {world.radius, world.radius, world.radius});
        break;
    }
    case ShapeKind::Capsule: {
        const int axis = shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1;
        Vector3 local;
        local[axis] = 1.0f;
        world.radius = std::fabs(shape.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        // A capsule shorter than its two caps is a sphere.
        const float halfHeight = std::max(std::fabs(shape.height) * scale[axis] * 0.5f, world.radius);
        // The segment ends one radius short of each tip. Unscaled, height 2 and radius 0.5 give a
        // half height of 1 and segment ends 0.5 from the centre.
        const Vector3 half = (rotation * local) * (halfHeight - world.radius);
        world.segmentStart = world.center - half;
        world.segmentEnd = world.center + half;
        const Vector3 r{world.radius, world.radius, world.radius};
        world.bounds = {Vector3::Min(world.segmentStart, world.segmentEnd) - r,
                        Vector3::Max(world.segmentStart, world.segmentEnd) + r};
        break;
    }
    }
    return world;
}

} // namespace Engine
