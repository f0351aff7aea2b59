#include "platform/scene/MoveRoots.hpp"

#include "platform/loop/Runtime.hpp"

#include <vector>

namespace Engine {

void MoveRootsHere(Scene& to, std::span<GameObject* const> roots)
{
    if (roots.size() < 2 || !to.IsLive()) {
        for (GameObject* root : roots) {
            to.MoveHere(*root);
        }
        return;
    }
    // Scene::MoveHere wakes one tree at a time, so the trees travel under one holder and leave it after
    // the last Awake; while waking they see the holder as their parent.
    Scene& from = roots.front()->GetScene();
    GameObject& holder = from.CreateGameObject(from.Name());
    for (GameObject* root : roots) {
        root->transform().SetParent(&holder.transform(), false);
    }
    to.MoveHere(holder);
    const Ref<GameObject> held(holder);
    while (held && holder.transform().ChildCount() > 0) {
        holder.transform().GetChild(0).SetParent(nullptr, false);
    }
    if (held) {
        Runtime::Current().DestroyImmediate(holder);
    }
}

} // namespace Engine
