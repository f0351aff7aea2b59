/// @file
/// Transform setters: write one property of a scene object's transform, given the object or any of its
/// components (a component form acts on the object that carries it). Per-axis forms read the current
/// value, replace the axes that are given, keep the absent ones and write the result back in one write.
/// Angles are in degrees (Euler vectors go through Quaternion::Euler); SetScale sets the local scale, the
/// only settable one. Targets are not tested: reaching one through a missing Ref throws NullReferenceError.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

#include <optional>

namespace Kelvane::TransformExtensions {

///@{
/// Sets the local position: a whole vector, or only the coordinates given.
void SetLocalPosition(Engine::GameObject& go, Engine::Vector3 newLocalPosition);
void SetLocalPosition(Engine::GameObject& go, std::optional<float> x = std::nullopt,
                      std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
void SetLocalPosition(Engine::Component& cp, Engine::Vector3 newLocalPosition);
void SetLocalPosition(Engine::Component& cp, std::optional<float> x = std::nullopt,
                      std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
///@}

///@{
/// World position.
void SetPosition(Engine::GameObject& go, Engine::Vector3 newPosition);
void SetPosition(Engine::GameObject& go, std::optional<float> x = std::nullopt,
                 std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
void SetPosition(Engine::Component& cp, Engine::Vector3 newPosition);
void SetPosition(Engine::Component& cp, std::optional<float> x = std::nullopt,
                 std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
///@}

///@{
/// Sets the local rotation, from a rotation or from Euler angles in degrees.
void SetLocalRotation(Engine::GameObject& go, Engine::Quaternion newLocalRotation);
/// Euler angles in degrees.
void SetLocalRotation(Engine::GameObject& go, Engine::Vector3 newLocalRotation);
void SetLocalRotation(Engine::Component& cp, Engine::Quaternion newLocalRotation);
void SetLocalRotation(Engine::Component& cp, Engine::Vector3 newLocalRotation);
///@}

///@{
/// World rotation (the parameter keeps the name of the local setters).
void SetRotation(Engine::GameObject& go, Engine::Quaternion newLocalRotation);
void SetRotation(Engine::GameObject& go, Engine::Vector3 newLocalRotation);
void SetRotation(Engine::Component& cp, Engine::Quaternion newLocalRotation);
void SetRotation(Engine::Component& cp, Engine::Vector3 newLocalRotation);
///@}

///@{
/// World Euler angles; the per-axis forms start from the angles the engine reports (0..360).
void SetEulerAngles(Engine::GameObject& go, std::optional<float> x = std::nullopt,
                    std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
void SetEulerAngles(Engine::GameObject& go, Engine::Vector3 eulerAngles);
void SetEulerAngles(Engine::Component& cp, Engine::Vector3 eulerAngles);
void SetEulerAngles(Engine::Component& cp, std::optional<float> x = std::nullopt,
                    std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
///@}

///@{
/// Sets the local Euler angles in degrees: a whole vector, or only the angles given.
void SetLocalEulerAngles(Engine::GameObject& go, std::optional<float> x = std::nullopt,
                         std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
void SetLocalEulerAngles(Engine::GameObject& go, Engine::Vector3 eulerAngles);
void SetLocalEulerAngles(Engine::Component& cp, std::optional<float> x = std::nullopt,
                         std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
void SetLocalEulerAngles(Engine::Component& cp, Engine::Vector3 eulerAngles);
///@}

///@{
/// Local scale.
void SetScale(Engine::GameObject& go, std::optional<float> x = std::nullopt,
              std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
void SetScale(Engine::GameObject& go, Engine::Vector3 scale);
void SetScale(Engine::Component& cp, std::optional<float> x = std::nullopt,
              std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
void SetScale(Engine::Component& cp, Engine::Vector3 scale);
///@}

} // namespace Kelvane::TransformExtensions
