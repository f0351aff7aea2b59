/*
 * Turns the box fields into a ColliderShape and logs an error for negative edges, leaving the
 * stored values unchanged.
 */
#include "platform/physics/BoxCollider.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <fmt/format.h>

SPLITRAIL_COMPONENT(Engine::BoxCollider)

namespace Engine {

ColliderShape BoxCollider::Shape() const
{
    ColliderShape shape;
    shape.kind = ShapeKind::Box;
    shape.center = center_;
    shape.size = size_;
    shape.isTrigger = IsTrigger();
    return shape;
}

void BoxCollider::CheckFields() const
{
    // A zero edge passes without a message, as a flat box is still a usable shape;
    // WorldShape::Place takes the magnitude of negative ones.
    if (size_.x < 0 || size_.y < 0 || size_.z < 0) {
        Log::Error(
            fmt::format("BoxCollider on '{}': size ({}, {}, {}) has a negative edge; its magnitude is used",
                        gameObject().Name(), size_.x, size_.y, size_.z));
    }
}

} // namespace Engine
