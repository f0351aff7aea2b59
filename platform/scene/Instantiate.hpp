/// @file
/// Instantiation: a deep copy of a scene object tree (a template or a live object), components and their
/// Reflect fields included. References inside the original tree are re-pointed to the copy; references
/// outside it are kept. The copy is built in a storage scene and moved whole into the live scene (the
/// parent's scene when given), so Awake runs once everything is in place; the parent is set just after.
/// A component type that is not registered (SPLITRAIL_COMPONENT) throws ArgumentError; nothing is built.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace Engine {

/// At the original's world position and rotation; under a parent, at the original's local values.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
/// The copy placed at a world position and rotation (kept when parented).
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

/// A copy in a storage scene (not live: no step of it runs), at the original's local placement, without a
/// parent; references inside the original tree are re-pointed to the copy. For building data (prefab
/// instances in scene files).
GameObject& Duplicate(const GameObject& original, Scene& storage);
/// The same for several trees at once: references from any of them into any other are re-pointed too.
/// Returns the copies in the order of the originals.
std::vector<GameObject*> DuplicateAll(std::span<GameObject* const> originals, Scene& storage);
/// Makes `target`, an empty root of a storage scene, a copy of `original` (a root elsewhere): its name,
/// tag, active flag, placement, components and children, references to the original re-pointed to the
/// target. For a template root that others refer to before its content is loaded.
void CopyOnto(const GameObject& original, GameObject& target);

/// Copies the component's whole object and returns the copy's counterpart of that component.
template <class T>
requires(std::is_base_of_v<Component, T> &&
         !std::is_same_v<T, Transform>) T& Instantiate(const T& original, Transform* parent = nullptr)
{
    const GameObject& source = original.gameObject();
    std::size_t index = 0;
    while (source.Components()[index].get() != &original) {
        ++index;
    }
    GameObject& copy = Instantiate(source, parent);
    return static_cast<T&>(*copy.Components()[index]);
}

} // namespace Engine
