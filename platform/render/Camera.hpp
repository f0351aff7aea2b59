// Camera: a view from its object's transform, looking down the object's +Z with +Y up: perspective
// through `fieldOfView`, or orthographic (parallel rays, sizes kept at every depth; plans and level
// pictures) showing `orthographicSize` world units above and below the centre. Screen points are in
// pixels with the origin at the bottom left; viewport points run 0..1 the same way. The aspect ratio
// follows the screen size that the host sets.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/math/Matrix4x4.hpp"
#include "platform/math/Ray.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/math/Vector3.hpp"

namespace Engine {

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Orthographic: half the view's height, in world units.
    float orthographicSize = 5.0f;

    template <class V> void Reflect(V& v)
    {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
    }

    /// The first enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* Main();

    float Aspect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    /// A ray from the near plane through a screen point (pixels, z ignored).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    /// Pixels, with z the distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    /// Inside the view frustum: in front between the clip planes and within the viewport.
    bool IsInView(Vector3 worldPoint) const;

    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;

private:
    /// Half the view's width and height in world units at a depth in front of the camera.
    Vector2 HalfExtentsAtDepth(float depth) const;
};

} // namespace Engine
