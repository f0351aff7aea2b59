// CapsuleCollider: a sphere of `radius` swept along a segment, `height` long from tip to tip along the
// object's axis `direction` (0 = X, 1 = Y, 2 = Z), around `center`. The radius scales with the larger of
// the two other scale components; a height below two radii gives a sphere.
#pragma once

#include "platform/physics/Collider.hpp"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    template <class V> void Reflect(V& v)
    {
        Collider::Reflect(v);
        v("center", center);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }

    ColliderShape Shape() const override;

protected:
    void CheckFields() const override;
};

} // namespace Engine
