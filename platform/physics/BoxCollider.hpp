// BoxCollider: a box of `size` (edge lengths) around `center`, both in the object's own space, turned and
// scaled with its transform.
#pragma once

#include "platform/physics/Collider.hpp"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::One();

    template <class V> void Reflect(V& v)
    {
        Collider::Reflect(v);
        v("center", center);
        v("size", size);
    }

    ColliderShape Shape() const override;

protected:
    void CheckFields() const override;
};

} // namespace Engine
