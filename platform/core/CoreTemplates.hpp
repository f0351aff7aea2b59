// The template bodies of the core types that need another of them whole: the component lookups of
// Component, which forward to its object, and ComponentCast, which looks into a component. Component.hpp
// and GameObject.hpp end by including this file and it starts by including them and Transform.hpp, so
// whichever of the three a file includes first, it gets all three. What is defined here may need only
// Component and GameObject: those two are complete whenever this file is read (Transform, or a Behaviour
// that included Component.hpp, may still be half-read when it was the header included first). The
// per-header checks under tests/ compile each core header alone.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"

#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

/// A final class has no kin to look for, so its exact type is all there is to compare: a fraction of the
/// class-tree walk of dynamic_cast, which scene walks do per component.
template <class T> T* ComponentCast(Component* component)
{
    if constexpr (std::is_final_v<T>) {
        return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}

template <class T> T* Component::GetComponent() const
{
    return gameObject_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

} // namespace Engine
