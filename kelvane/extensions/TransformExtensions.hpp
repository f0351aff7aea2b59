/// @namespace Kelvane::TransformExtensions
/// TransformExtensions: one-line helpers on scene objects and components. Show and Hide switch the active
/// flag of the target's scene object (a missing target throws NullReferenceError); SafeShow and SafeHide do
/// the same only when the target is live, and otherwise nothing.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace Kelvane::TransformExtensions {

///@{
/// Activates the object (of the component).
void Show(const Engine::Ref<Engine::Component>& component);
void Show(const Engine::Ref<Engine::GameObject>& gameObject);
///@}
///@{
/// Deactivates the object (of the component).
void Hide(const Engine::Ref<Engine::Component>& component);
void Hide(const Engine::Ref<Engine::GameObject>& gameObject);
///@}
///@{
/// Activates the object when it is still there; an empty or destroyed reference is skipped.
void SafeShow(const Engine::Ref<Engine::Component>& component);
void SafeShow(const Engine::Ref<Engine::GameObject>& gameObject);
///@}
///@{
/// Deactivates the object when it is still there; an empty or destroyed reference is skipped.
void SafeHide(const Engine::Ref<Engine::Component>& component);
void SafeHide(const Engine::Ref<Engine::GameObject>& gameObject);
///@}

} // namespace Kelvane::TransformExtensions

#include "kelvane/extensions/TransformSetters.hpp"
