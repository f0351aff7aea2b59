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
    return PixelHeight() > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()) : 1.0f;
}

Ray Camera::ViewportPointToRay(Vector3 viewportPoint) const
{
    const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const Vector3 local{(viewportPoint.x * 2 - 1) * tanHalf * Aspect(), (viewportPoint.y * 2 - 1) * tanHalf,
                        1.0f};
    const Vector3 direction = transform().Rotation() * local;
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
    const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    if (local.z == 0) {
        return {0.5f, 0.5f, 0};
    }
    return {(local.x / (local.z * tanHalf * Aspect()) + 1) * 0.5f, (local.y / (local.z * tanHalf) + 1) * 0.5f,
            local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const
{
    const Vector3 viewport = WorldToViewportPoint(worldPoint);
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
            viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const
{
    const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float vx = screenPoint.x / static_cast<float>(PixelWidth()) * 2 - 1;
    const float vy = screenPoint.y / static_cast<float>(PixelHeight()) * 2 - 1;
    const Vector3 local{vx * tanHalf * Aspect() * screenPoint.z, vy * tanHalf * screenPoint.z, screenPoint.z};
    return transform().Position() + transform().Rotation() * local;
}

bool Camera::IsInView(Vector3 worldPoint) const
{
    const Vector3 viewport = WorldToViewportPoint(worldPoint);
    return viewport.z >= nearClipPlane && viewport.z <= farClipPlane && viewport.x >= 0 && viewport.x <= 1 &&
           viewport.y >= 0 && viewport.y <= 1;
}

Matrix4x4 Camera::ProjectionMatrix() const
{
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::WorldToCameraMatrix() const
{
    return Matrix4x4::TRS(transform().Position(), transform().Rotation(), Vector3::One()).Inverse();
}

} // namespace Engine
