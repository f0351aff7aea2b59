/// @class Engine::CapsuleCollider
/// CapsuleCollider: a sphere of `radius` swept along a segment, `height` long from tip to tip along the
/// object's axis `direction` (0 = X, 1 = Y, 2 = Z), around `center`. The radius scales with the larger of
/// the two other scale components; a height below two radii gives a sphere.
#pragma once

#include "platform/physics/Collider.hpp"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        Collider::Reflect(v);
        v("center", center_);
        v("radius", radius_);
        v("height", height_);
        v("direction", direction_);
    }

    /// Capsule centre in local space.
    Vector3 Center() const { return center_; }
    /// Moves the capsule centre.
    void SetCenter(Vector3 center) { Change(center_, center); }
    /// Radius in local units.
    float Radius() const { return radius_; }
    /// Sets the radius.
    void SetRadius(float radius) { Change(radius_, radius); }
    /// Height, caps included, in local units.
    float Height() const { return height_; }
    /// Sets the height.
    void SetHeight(float height) { Change(height_, height); }
    /// 0 = X, 1 = Y, 2 = Z.
    int Direction() const { return direction_; }
    /// Sets the axis (0: X, 1: Y, 2: Z).
    void SetDirection(int direction) { Change(direction_, direction); }

    ColliderShape Shape() const override;

protected:
    void CheckFields() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace Engine
