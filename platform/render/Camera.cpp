/*
 * Finds the scene's main camera and converts points between world, viewport (0..1 across the view)
 * and pixel coordinates. The conversions share HalfExtentsAtDepth, which gives half the view's
 * size at a distance ahead of the camera, so both projection modes follow one path. Screen methods
 * scale by the pixel size around the viewport mapping. Nothing is cached: each call reads the
 * transform, the fields and the screen size afresh.
 */
#include "platform/render/Camera.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <cmath>

SPLITRAIL_COMPONENT(Engine::Camera)

namespace Engine {

Camera* Camera::Main()
{
    if (!Runtime::Exists()) {
        return nullptr;
    }
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    // The first camera visited is the fallback; a tagged one replaces it and makes the visitor
    // return false.
    Runtime::Current().ActiveScene().ForEachObjectByType<Camera>([&](Camera& camera) {
        first = first ? first : &camera;
        tagged = camera.CompareTag("MainCamera") ? &camera : nullptr;
        return tagged == nullptr;
    });
    return tagged ? tagged : first;
}

int Camera::PixelWidth() const
{
    return Screen::Width();
}
int Camera::PixelHeight() const
{
    return Screen::Height();
}
float Camera::Aspect() const
{
    // A zero height gives a square aspect instead of a division by zero.
    return PixelHeight() > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()) : 1.0f;
}

Vector2 Camera::HalfExtentsAtDepth(float depth) const
{
    // Orthographic views are as wide at every depth; a perspective one widens with it.
    const float halfHeight =
        orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * depth;
    return {halfHeight * Aspect(), halfHeight};
}

Ray Camera::ViewportPointToRay(Vector3 viewportPoint) const
{
    const float vx = viewportPoint.x * 2 - 1;
    const float vy = viewportPoint.y * 2 - 1;
    if (orthographic) {
        const Vector2 half = HalfExtentsAtDepth(nearClipPlane);
        const Vector3 start{vx * half.x, vy * half.y, nearClipPlane};
        return Ray(transform().Position() + transform().Rotation() * start, transform().Forward());
    }
    const Vector2 half = HalfExtentsAtDepth(1);
    // The direction keeps a z of 1 in camera space, so multiplying it by nearClipPlane puts the
    // origin exactly on the near plane.
    const Vector3 direction = transform().Rotation() * Vector3{vx * half.x, vy * half.y, 1.0f};
    return Ray(transform().Position() + direction * nearClipPlane, direction);
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const
{
    return ViewportPointToRay({screenPoint.x / static_cast<float>(PixelWidth()),
                               screenPoint.y / static_cast<float>(PixelHeight()), 0});
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const
{
    const Vector3 local = Quaternion::Inverse(transform().Rotation()) * (worldPoint - transform().Position());
    // In perspective the half extents are zero at this depth, so the division below is avoided by
    // returning the centre.
    if (local.z == 0 && !orthographic) {
        return {0.5f, 0.5f, 0};
    }
    const Vector2 half = HalfExtentsAtDepth(local.z);
    // With a 90 degree perspective view and aspect 1, a point 5 right and 10 ahead has half.x =
    // 10, giving x = (0.5 + 1) * 0.5 = 0.75.
    return {(local.x / half.x + 1) * 0.5f, (local.y / half.y + 1) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const
{
    const Vector3 viewport = WorldToViewportPoint(worldPoint);
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
            viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const
{
    const float vx = screenPoint.x / static_cast<float>(PixelWidth()) * 2 - 1;
    const float vy = screenPoint.y / static_cast<float>(PixelHeight()) * 2 - 1;
    // Here z is the distance ahead of the camera, not a pixel value; a perspective view at z = 0
    // returns the camera's position.
    const Vector2 half = HalfExtentsAtDepth(screenPoint.z);
    const Vector3 local{vx * half.x, vy * half.y, screenPoint.z};
    return transform().Position() + transform().Rotation() * local;
}

bool Camera::IsInView(Vector3 worldPoint) const
{
    const Vector3 viewport = WorldToViewportPoint(worldPoint);
    // The depth test also rejects points behind a perspective camera, whose negative extents could
    // still yield x and y within 0..1.
    return viewport.z >= nearClipPlane && viewport.z <= farClipPlane && viewport.x >= 0 && viewport.x <= 1 &&
           viewport.y >= 0 && viewport.y <= 1;
}

Matrix4x4 Camera::ProjectionMatrix() const
{
    if (!orthographic) {
        return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
    }
    // Depth from the near to the far plane onto -1..1, as the perspective matrix maps it.
    const Vector2 half = HalfExtentsAtDepth(nearClipPlane);
    Matrix4x4 m = Matrix4x4::Zero();
    m(0, 0) = 1.0f / half.x;
    m(1, 1) = 1.0f / half.y;
    // With near 1 and far 3 this row is z * 1 - 2, taking 1 to -1 and 3 to 1.
    m(2, 2) = 2.0f / (farClipPlane - nearClipPlane);
    m(2, 3) = -(farClipPlane + nearClipPlane) / (farClipPlane - nearClipPlane);
    m(3, 3) = 1.0f;
    return m;
}

Matrix4x4 Camera::WorldToCameraMatrix() const
{
    // Unit scale keeps the object's own scale out of the view, matching WorldToViewportPoint.
    return Matrix4x4::TRS(transform().Position(), transform().Rotation(), Vector3::One()).Inverse();
}

} // namespace Engine
