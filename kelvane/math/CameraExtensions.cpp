/*
 * Casts a ray from the camera through a screen point and returns where its line meets a plane. The
 * z overload describes a plane across the world z axis and leaves the work to the general
 * overload.
 */
#include "kelvane/math/CameraExtensions.hpp"

#include "platform/math/Plane.hpp"
#include "platform/math/Ray.hpp"

namespace Kelvane::CameraExtensions {

Engine::Vector3 GetWorldPositionOnPlane(const Engine::Ref<Engine::Camera>& camera,
                                        Engine::Vector3 screenPosition, float z)
{
    return GetWorldPositionOnPlane(camera, screenPosition, Engine::Vector3::Forward(), {0.0f, 0.0f, z});
}

Engine::Vector3 GetWorldPositionOnPlane(const Engine::Ref<Engine::Camera>& camera,
                                        Engine::Vector3 screenPosition, Engine::Vector3 inNormal,
                                        Engine::Vector3 inPoint)
{
    const Engine::Ray ray = camera->ScreenPointToRay(screenPosition);
    const Engine::Plane plane(inNormal, inPoint);
    float distance = 0.0f;
    // Whether the hit lies ahead does not matter here: the signed distance (0 when parallel) is used.
    static_cast<void>(plane.Raycast(ray, distance));
    // A negative distance steps back from the origin, and 0 returns the origin itself.
    return ray.origin + ray.direction * distance;
}

} // namespace Kelvane::CameraExtensions
