/*
 * Copies the capsule fields unchanged into a ColliderShape and logs values that cannot describe a
 * capsule; the replacements named in the messages are made later, in WorldShape::Place.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <fmt/format.h>

SPLITRAIL_COMPONENT(Engine::CapsuleCollider)

namespace Engine {

ColliderShape CapsuleCollider::Shape() const
{
    ColliderShape shape;
    shape.kind = ShapeKind::Capsule;
    shape.center = center_;
    shape.radius = radius_;
    shape.height = height_;
    shape.direction = direction_;
    shape.isTrigger = IsTrigger();
    return shape;
}

void CapsuleCollider::CheckFields() const
{
    if (direction_ < 0 || direction_ > 2) {
        Log::Error(
            fmt::format("CapsuleCollider on '{}': direction {} is not 0 (X), 1 (Y) or 2 (Z); 1 (Y) is used",
                        gameObject().Name(), direction_));
    }
    // Checked apart from the direction, so a collider wrong in both ways logs two errors. Zero is
    // accepted for both lengths.
    if (radius_ < 0 || height_ < 0) {
        Log::Error(
            fmt::format("CapsuleCollider on '{}': radius {} or height {} is negative; magnitudes are used",
                        gameObject().Name(), radius_, height_));
    }
}

} // namespace Engine
