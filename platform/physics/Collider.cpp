/*
 * Connects a collider to the physics world: enabling checks its fields and adds it, a changed
 * field queues it for a re-read, and disabling removes it.
 */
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

void Collider::SetIsTrigger(bool trigger)
{
    Change(isTrigger_, trigger);
}

void Collider::FieldsChanged()
{
    // world_ is null while the collider is not registered; its fields are then read when it is
    // added and inserted.
    if (world_) {
        world_->Touch(proxy_);
    }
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
