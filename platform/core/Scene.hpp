/// @class Engine::Scene
/// A scene: the owner of a set of scene objects. A live scene runs the lifecycle of its components (Awake,
/// OnEnable, the per-frame steps through the Runtime); a scene that is not live is storage only (level
/// templates, objects being built), where components exist but no step of theirs runs. Whole trees move
/// from a storage scene into a live one, so an instance is complete before its first Awake.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class Scene {
public:
    /// An empty scene; a live one runs the lifecycle of the objects created in it.
    explicit Scene(std::string name = "Scene", bool live = true);
    /// Frees every object; in a live scene OnDisable and OnDestroy run first.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene's name.
    const std::string& Name() const { return name_; }
    /// Whether objects created in it awake and run (false for scenes being read for checks).
    bool IsLive() const { return live_; }
    /// Index in the application's scene list, -1 for scenes built in code.
    int BuildIndex() const { return buildIndex_; }
    /// Sets the build index SceneManager gave it.
    void SetBuildIndex(int index) { buildIndex_ = index; }

    /// A new object at the scene's root.
    GameObject& CreateGameObject(std::string name = "GameObject");
    /// Moves the tree under root (from any scene) to this scene's root; in a live scene the tree's
    /// components then wake up, depth first, as if just created.
    void MoveHere(GameObject& root);
    /// Moves several trees at once, under `parent` (an object of this scene) or to the root, keeping
    /// their world placement or their local one. Every object of every tree is in place, parent
    /// included, before the first Awake, so a waking component finds the objects of later trees too.
    void MoveHere(std::span<GameObject* const> roots, Transform* parent = nullptr,
                  bool worldPositionStays = false);

    /// The root objects' transforms, in order.
    std::span<Transform* const> Roots() const { return roots_; }
    /// Objects in the scene, children included.
    int ObjectCount() const { return static_cast<int>(objects_.size()); }
    /// Every object, roots first and each tree depth first (a snapshot: safe to destroy while walking).
    std::vector<GameObject*> AllObjects() const;

    /// The first component of class T on an active object (and enabled, for behaviours), in scene order.
    template <class T> T* FindFirstObjectByType() const;
    /// Every component of class T in the scene, active objects only.
    template <class T> std::vector<T*> FindObjectsByType() const;
    /// Calls visit(T&) for each of them, in scene order, until it returns false; builds no list.
    template <class T, class F> void ForEachObjectByType(F&& visit) const;
    /// An active object by name, or by a path from a root "a/b/c"; nullptr when absent.
    GameObject* Find(std::string_view nameOrPath) const;

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Runtime;
    friend class Transform;

    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject& object);
    /// Puts a behaviour of this live scene on the Start queue (until it starts) and on the list of each
    /// step it overrides.
    void RegisterBehaviour(Behaviour& behaviour);
    void UnregisterBehaviour(Behaviour& behaviour);
    /// Takes the behaviour off one list: it has started, or that step turned out to be inherited.
    void Delist(Behaviour& behaviour, Behaviour::StepList list);
    /// The lifecycle of a component that has just arrived on an object of this scene.
    void Arrive(Component& component);
    /// Frees a tree now: OnDisable, OnDestroy, then the objects.
    void FreeTree(GameObject& root);
    void FreeComponent(Component& component);
    void CompactBehaviours();
    /// Frees every tree, as the destructor does.
    void FreeAll();

    std::string name_;
    bool live_;
    int buildIndex_ = -1;
    /// Ownership in no particular order; GameObject::sceneSlot_ is the index here.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    /// The trees FreeTree is freeing, innermost last; its storage stays for the next destroy.
    std::vector<GameObject*> freeing_;
    /// Per Behaviour::StepList, the behaviours on it in registration order, walked by index each frame.
    /// Entries that leave are nulled, then compacted at the end of the frame so a walk never sees a list
    /// move; Behaviour::listSlots_ are the indexes here.
    std::vector<Behaviour*> stepLists_[Behaviour::ListCount];
    bool listHoles_[Behaviour::ListCount] = {};
};

template <class T> std::vector<T*> Scene::FindObjectsByType() const
{
    std::vector<T*> found;
    ForEachObjectByType<T>([&](T& component) {
        found.push_back(&component);
        return true;
    });
    return found;
}

template <class T, class F> void Scene::ForEachObjectByType(F&& visit) const
{
    // Walks the trees in place: cameras and singletons are looked up every frame, so no list is built.
    bool going = true;
    for (std::size_t r = 0; going && r < roots_.size(); ++r) {
        roots_[r]->gameObject().VisitDepthFirst(false, [&](const GameObject& object) {
            for (const auto& component : object.components_) {
                if (auto* match = ComponentCast<T>(component.get())) {
                    if constexpr (std::is_base_of_v<Behaviour, T>) {
                        if (!match->Enabled()) {
                            continue;
                        }
                    }
                    if (!visit(*match)) {
                        going = false;
                        return false;
                    }
                }
            }
            return true;
        });
    }
}

template <class T> T* Scene::FindFirstObjectByType() const
{
    T* result = nullptr;
    ForEachObjectByType<T>([&](T& found) {
        result = &found;
        return false;
    });
    return result;
}

} // namespace Engine
