/*
 * Passes all the roots to the destination scene in one MoveHere call.
 */
#include "platform/scene/MoveRoots.hpp"

#include "platform/loop/Runtime.hpp"

#include <vector>

namespace Engine {

void MoveRootsHere(Scene& to, std::span<GameObject* const> roots)
{
    to.MoveHere(roots);
}

} // namespace Engine
