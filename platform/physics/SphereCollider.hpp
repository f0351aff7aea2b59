/// @class Engine::SphereCollider
/// SphereCollider: a ball of `radius` around `center` in the object's own space. Under a non-uniform scale
/// it stays a ball, of the radius times the largest scale component.
#pragma once

#include "platform/physics/Collider.hpp"

namespace Engine {

class SphereCollider : public Collider {
public:
    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        Collider::Reflect(v);
        v("center", center_);
        v("radius", radius_);
    }

    /// Sphere centre in local space.
    Vector3 Center() const { return center_; }
    /// Moves the sphere centre.
    void SetCenter(Vector3 center) { Change(center_, center); }
    /// Radius in local units.
    float Radius() const { return radius_; }
    /// Sets the radius.
    void SetRadius(float radius) { Change(radius_, radius); }

    ColliderShape Shape() const override;

protected:
    void CheckFields() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

} // namespace Engine
