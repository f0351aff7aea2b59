/// @class Engine::Collider
/// Collider: the base of the trigger colliders (box, sphere, capsule). A collider takes part in the physics
/// step while it is enabled on an active object; switching it off (SetEnabled(false) or deactivating its
/// object) ends its contacts with stop-touching notifications in the next physics step. A trigger touches
/// any collider; two colliders that are not triggers never report contacts. Shapes follow their object's
/// transform (position, rotation, lossy scale) as it is at each fixed step. The fields are read through
/// accessors so that a change reaches the physics step without it re-reading every collider.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/physics/Aabb.hpp"
#include "platform/physics/ColliderShape.hpp"

namespace Engine {

class PhysicsWorld;

class Collider : public Behaviour {
public:
    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("isTrigger", isTrigger_);
        v.Transient("world", world_);
        v.Transient("proxy", proxy_);
    }

    /// Whether the collider is a trigger (contacts are reported, nothing is pushed).
    bool IsTrigger() const { return isTrigger_; }
    /// Makes the collider a trigger or not.
    void SetIsTrigger(bool trigger);

    /// The solid in its own object's space, as the fields describe it now.
    virtual ColliderShape Shape() const = 0;
    /// The solid placed in the world by the transform as it is now.
    WorldShape GetWorldShape() const;
    /// World-space bounds of GetWorldShape().
    Aabb Bounds() const { return GetWorldShape().bounds; }

protected:
    Collider() = default;
    /// Joins the physics world.
    void OnEnable() final;
    /// Leaves the physics world.
    void OnDisable() final;
    /// Reports fields that cannot describe a solid (one error line each) when the collider is switched on.
    virtual void CheckFields() const {}
    /// Every setter calls it: the next physics step re-reads the shape.
    void FieldsChanged();
    /// Sets a field and tells the physics step when the value differs.
    template <class T> void Change(T& field, const T& value)
    {
        if (!(field == value)) {
            field = value;
            FieldsChanged();
        }
    }

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    int proxy_ = -1;
};

} // namespace Engine
