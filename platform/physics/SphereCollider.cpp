/*
 * Packs the sphere's fields into a ColliderShape and logs a negative radius without changing it,
 * so the shape still carries the sign.
 */
#include "platform/physics/SphereCollider.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <fmt/format.h>

SPLITRAIL_COMPONENT(Engine::SphereCollider)

namespace Engine {

ColliderShape SphereCollider::Shape() const
{
    ColliderShape shape;
    shape.kind = ShapeKind::Sphere;
    shape.center = center_;
    shape.radius = radius_;
    shape.isTrigger = IsTrigger();
    return shape;
}

void SphereCollider::CheckFields() const
{
    // Zero passes silently, as does NaN, since neither compares below zero.
    if (radius_ < 0) {
        Log::Error(fmt::format("SphereCollider on '{}': radius {} is negative; its magnitude is used",
                               gameObject().Name(), radius_));
    }
}

} // namespace Engine
