/// @struct Engine::Aabb
/// Axis-aligned bounding box in world units: the broad phase's currency. Plain value type; boxes that
/// only share a face still overlap, as touching shapes do.
#pragma once

#include "platform/math/Vector3.hpp"

namespace Engine {

struct Aabb {
    /// Smallest corner.
    Vector3 min;
    /// Largest corner.
    Vector3 max;

    /// The box of that centre and half size.
    static constexpr Aabb Around(Vector3 center, Vector3 halfExtents)
    {
        return {center - halfExtents, center + halfExtents};
    }
    /// The smallest box holding both.
    static constexpr Aabb Union(const Aabb& a, const Aabb& b)
    {
        return {Vector3::Min(a.min, b.min), Vector3::Max(a.max, b.max)};
    }

    /// Whether the boxes touch or overlap.
    constexpr bool Overlaps(const Aabb& other) const
    {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
               min.z <= other.max.z && other.min.z <= max.z;
    }
    /// Whether inner lies wholly inside.
    constexpr bool Contains(const Aabb& inner) const
    {
        return min.x <= inner.min.x && min.y <= inner.min.y && min.z <= inner.min.z && inner.max.x <= max.x &&
               inner.max.y <= max.y && inner.max.z <= max.z;
    }
    /// Grown by margin on every side.
    constexpr Aabb Expanded(float margin) const
    {
        const Vector3 m{margin, margin, margin};
        return {min - m, max + m};
    }
    /// Half the surface area: the tree's insertion cost.
    constexpr float HalfArea() const
    {
        const Vector3 d = max - min;
        return d.x * d.y + d.y * d.z + d.z * d.x;
    }
    /// Edge lengths.
    constexpr Vector3 Size() const { return max - min; }
};

} // namespace Engine
