/// @struct Engine::Plane
/// An infinite plane: the points p with Dot(normal, p) + distance == 0, normal of unit length.
/// Plain value type; the normal side is the positive side. Distances are in world units.
#pragma once

#include "platform/math/Ray.hpp"
#include "platform/math/Vector3.hpp"

namespace Engine {

struct Plane {
    /// Unit normal.
    Vector3 normal = Vector3::Up();
    /// Signed distance from the origin along the normal.
    float distance = 0.0f;

    constexpr Plane() = default;
    /// The plane through inPoint across inNormal (normalised here).
    Plane(Vector3 inNormal, Vector3 inPoint)
        : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, inPoint))
    {
    }
    /// The plane across inNormal (normalised here) at signed offset d.
    Plane(Vector3 inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}
    /// The plane through three points; its normal faces the side from which a, b, c turn clockwise.
    Plane(Vector3 a, Vector3 b, Vector3 c)
        : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a))
    {
    }

    /// Signed distance: positive on the normal side.
    constexpr float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
    /// True on the normal side.
    constexpr bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    /// The point of the plane nearest to point.
    constexpr Vector3 ClosestPointOnPlane(Vector3 point) const
    {
        return point - normal * GetDistanceToPoint(point);
    }
    /// The same plane facing the other way.
    constexpr Plane Flipped() const
    {
        Plane flipped;
        flipped.normal = -normal;
        flipped.distance = -distance;
        return flipped;
    }

    /// True for a hit ahead; enter: distance along the ray, negative when behind, 0 when parallel.
    bool Raycast(const Ray& ray, float& enter) const
    {
        float along = Vector3::Dot(ray.direction, normal);
        float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
        if (Mathf::Approximately(along, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = toPlane / along;
        return enter > 0.0f;
    }
};

} // namespace Engine
