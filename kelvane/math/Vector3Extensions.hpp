/// @namespace Kelvane::Vector3Extensions
/// Vector3Extensions: turning a vector by a transform's world rotation and back (no position, no scale),
/// relative random jitter and cleaning out not-a-number components. A missing transform throws the
/// engine's NullReferenceError; jitter draws come from the engine's global generator.
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Vector3.hpp"

namespace Kelvane::Vector3Extensions {

/// The vector turned by the transform's world rotation.
Engine::Vector3 LocalToWorld(Engine::Vector3 vector, const Engine::Ref<Engine::Transform>& transform);
/// The vector turned by the inverse of the transform's world rotation.
Engine::Vector3 WorldToLocal(Engine::Vector3 vector, const Engine::Ref<Engine::Transform>& transform);
/// Each component moved by a random fraction (−jit..jit, drawn x, y, z) of its own value.
Engine::Vector3 JitterVector(Engine::Vector3 vector, float xJit = 0.0f, float yJit = 0.0f, float zJit = 0.0f);
/// Not-a-number components become 0; infinities stay.
Engine::Vector3 GetNaNSafeVector3(Engine::Vector3 vector3);

} // namespace Kelvane::Vector3Extensions
