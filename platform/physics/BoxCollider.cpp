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
    shape.center = center;
    shape.size = size;
    shape.isTrigger = isTrigger;
    return shape;
}

void BoxCollider::CheckFields() const
{
    if (size.x < 0 || size.y < 0 || size.z < 0) {
        Log::Error(
            fmt::format("BoxCollider on '{}': size ({}, {}, {}) has a negative edge; its magnitude is used",
                        gameObject().Name(), size.x, size.y, size.z));
    }
}

} // namespace Engine
