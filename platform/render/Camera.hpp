/// @class Engine::Camera
/// Camera: a view from its object's transform, looking down the object's +Z with +Y up: perspective
/// through `fieldOfView`, or orthographic (parallel rays, sizes kept at every depth; plans and level
/// pictures) showing `orthographicSize` world units above and below the centre. Screen points are in
/// pixels with the origin at the bottom left; viewport points run 0..1 the same way. The aspect ratio
/// follows the screen size that the host sets.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/math/Matrix4x4.hpp"
#include "platform/math/Ray.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/math/Vector3.hpp"

namespace Engine {

class Camera : public Behaviour {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    /// Nearest distance drawn.
    float nearClipPlane = 0.3f;
    /// Farthest distance drawn.
    float farClipPlane = 1000.0f;
    /// Parallel projection instead of perspective.
    bool orthographic = false;
    /// Orthographic: half the view's height, in world units.
    float orthographicSize = 5.0f;

    /// The fields the scene file sets.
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

    /// Width over height of the screen.
    float Aspect() const;
    /// Screen width in pixels.
    int PixelWidth() const;
    /// Screen height in pixels.
    int PixelHeight() const;

    /// A ray from the near plane through a screen point (pixels, z ignored).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    /// The ray from the camera through a viewport point (0 to 1 across the screen).
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    /// Pixels, with z the distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    /// A world point in viewport coordinates (z: distance from the camera).
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    /// A screen point (pixels, z: distance) in the world.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    /// Inside the view frustum: in front between the clip planes and within the viewport.
    bool IsInView(Vector3 worldPoint) const;

    /// The projection.
    Matrix4x4 ProjectionMatrix() const;
    /// World space to camera space.
    Matrix4x4 WorldToCameraMatrix() const;

private:
    /// Half the view's width and height in world units at a depth in front of the camera.
    Vector2 HalfExtentsAtDepth(float depth) const;
};

} // namespace Engine
