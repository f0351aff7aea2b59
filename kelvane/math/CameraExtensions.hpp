/// @namespace Kelvane::CameraExtensions
/// CameraExtensions: the world point on a plane under a screen position (pixels, origin bottom left).
/// The ray's whole line is used: a plane behind the camera gives the meeting point behind it, and a ray
/// parallel to the plane gives the ray's origin. A missing camera throws the engine's NullReferenceError.
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/render/Camera.hpp"

namespace Kelvane::CameraExtensions {

/// On the plane of world z == z.
Engine::Vector3 GetWorldPositionOnPlane(const Engine::Ref<Engine::Camera>& camera,
                                        Engine::Vector3 screenPosition, float z);
/// On the plane through inPoint across inNormal (normalised here).
Engine::Vector3 GetWorldPositionOnPlane(const Engine::Ref<Engine::Camera>& camera,
                                        Engine::Vector3 screenPosition, Engine::Vector3 inNormal,
                                        Engine::Vector3 inPoint);

} // namespace Kelvane::CameraExtensions
