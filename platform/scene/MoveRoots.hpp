// Moving several built trees (a loaded scene's roots) from a storage scene into another scene at once.
// In a live scene every object of every tree is in place before the first Awake, so a component that
// searches the scene while waking finds the objects of later trees too.
#pragma once

#include "platform/core/Scene.hpp"

#include <span>

namespace Engine {

/// Moves the roots, which all belong to one scene, to the root of `to`, keeping their order.
void MoveRootsHere(Scene& to, std::span<GameObject* const> roots);

} // namespace Engine
