// SphereCollider: a ball of `radius` around `center` in the object's own space. Under a non-uniform scale
// it stays a ball, of the radius times the largest scale component.
#pragma once

#include "platform/physics/Collider.hpp"

namespace Engine {

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    template <class V> void Reflect(V& v)
    {
        Collider::Reflect(v);
        v("center", center);
        v("radius", radius);
    }

    ColliderShape Shape() const override;

protected:
    void CheckFields() const override;
};

} // namespace Engine
