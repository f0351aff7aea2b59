/// @namespace Kelvane::ComponentExtensions
/// ComponentExtensions: get-or-add of a component on a scene object. The scene object owns the component
/// that is found or added; the caller gets a reference that stays valid while the component lives.
/// A component whose destroy is already pending counts as absent, since it is gone after this frame.
#pragma once

#include "platform/core/GameObject.hpp"

#include <concepts>
#include <type_traits>

namespace Kelvane::ComponentExtensions {

template <class T>
concept AddableComponent = std::derived_from<T, Engine::Component> && std::is_default_constructible_v<T>;

/// The first T on cp that is not being destroyed, else a new T added to cp.
template <AddableComponent T> T& AddIfNotExists(Engine::GameObject& cp)
{
    for (const auto& component : cp.Components()) {
        if (auto* existing = dynamic_cast<T*>(component.get()); existing && !existing->IsDestroyPending()) {
            return *existing;
        }
    }
    return cp.AddComponent<T>();
}

/// The same on the scene object that carries cp.
template <AddableComponent T> T& AddIfNotExists(Engine::Component& cp)
{
    return AddIfNotExists<T>(cp.gameObject());
}

} // namespace Kelvane::ComponentExtensions
