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
    shape.center = center;
    shape.radius = radius;
    shape.height = height;
    shape.direction = direction;
    shape.isTrigger = isTrigger;
    return shape;
}

void CapsuleCollider::CheckFields() const
{
    if (direction < 0 || direction > 2) {
        Log::Error(
            fmt::format("CapsuleCollider on '{}': direction {} is not 0 (X), 1 (Y) or 2 (Z); 1 (Y) is used",
                        gameObject().Name(), direction));
    }
    if (radius < 0 || height < 0) {
        Log::Error(
            fmt::format("CapsuleCollider on '{}': radius {} or height {} is negative; magnitudes are used",
                        gameObject().Name(), radius, height));
    }
}

} // namespace Engine
