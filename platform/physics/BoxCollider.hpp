/// @class Engine::BoxCollider
/// BoxCollider: a box of `size` (edge lengths) around `center`, both in the object's own space, turned and
/// scaled with its transform.
#pragma once

#include "platform/physics/Collider.hpp"

namespace Engine {

class BoxCollider : public Collider {
public:
    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        Collider::Reflect(v);
        v("center", center_);
        v("size", size_);
    }

    /// Box centre in local space.
    Vector3 Center() const { return center_; }
    /// Moves the box centre.
    void SetCenter(Vector3 center) { Change(center_, center); }
    /// Box size in local space.
    Vector3 Size() const { return size_; }
    /// Resizes the box.
    void SetSize(Vector3 size) { Change(size_, size); }

    ColliderShape Shape() const override;

protected:
    void CheckFields() const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::One();
};

} // namespace Engine
