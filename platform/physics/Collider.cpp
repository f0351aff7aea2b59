#include "platform/physics/Collider.hpp"

#include "platform/core/Transform.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace Engine {

WorldShape Collider::GetWorldShape() const
{
    const Transform& t = transform();
    return WorldShape::Place(Shape(), t.LocalToWorldMatrix(), t.Rotation(), t.LossyScale());
}

void Collider::OnEnable()
{
    CheckFields();
    if (Runtime::Exists()) {
        Runtime::Current().GetService<PhysicsWorld>().Add(*this);
    }
}

void Collider::OnDisable()
{
    if (world_) {
        world_->Remove(*this);
    }
}

} // namespace Engine
