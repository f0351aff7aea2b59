#include "platform/core/Scene.hpp"

#include "platform/core/ActiveRuntime.hpp"

#include <algorithm>

namespace Engine {
namespace {

void GuardLifecycle(Component& component, const char* step, void (*call)(Component&))
{
    if (ActiveRuntime::Exists()) {
        ActiveRuntime::Current().Guard(component, step, [&] { call(component); });
    } else {
        call(component);
    }
}

} // namespace

// Lifecycle calls go through small friends of the component classes; the scene decides when.
struct Lifecycle {
    static void Awake(Component& c) { c.Awake(); }
    static void OnDestroy(Component& c) { c.OnDestroy(); }
    static void OnEnable(Component& c) { static_cast<Behaviour&>(c).OnEnable(); }
    static void OnDisable(Component& c) { static_cast<Behaviour&>(c).OnDisable(); }
};

Scene::Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {}

Scene::~Scene()
{
    FreeAll();
}

void Scene::FreeAll()
{
    while (!roots_.empty()) {
        FreeTree(roots_.back()->gameObject());
    }
}

GameObject& Scene::CreateGameObject(std::string name)
{
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& ref = *object;
    Adopt(std::move(object));
    roots_.push_back(ref.transform_);
    return ref;
}

void Scene::Adopt(std::unique_ptr<GameObject> object)
{
    object->scene_ = this;
    object->sceneSlot_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object)
{
    const auto slot = static_cast<std::size_t>(object.sceneSlot_);
    std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->sceneSlot_ = static_cast<int>(slot);
    }
    objects_.pop_back();
    object.sceneSlot_ = -1;
    return owned;
}

void Scene::MoveHere(GameObject& root)
{
    GameObject* const roots[] = {&root};
    MoveHere(roots);
}

void Scene::MoveHere(std::span<GameObject* const> roots, Transform* parent, bool worldPositionStays)
{
    std::vector<GameObject*> trees;
    for (GameObject* root : roots) {
        Scene& from = root->GetScene();
        Transform& rootTransform = root->transform();
        const Vector3 worldPosition = rootTransform.Position();
        const Quaternion worldRotation = rootTransform.Rotation();
        const Vector3 worldScale = rootTransform.LossyScale();
        std::erase(rootTransform.Siblings(), &rootTransform);
        rootTransform.parent_ = nullptr;

        const std::size_t first = trees.size();
        root->VisitDepthFirst(true, [&](const GameObject& object) {
            trees.push_back(const_cast<GameObject*>(&object));
            return true;
        });
        if (&from != this) {
            for (std::size_t i = first; i < trees.size(); ++i) {
                for (const auto& component : trees[i]->components_) {
                    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
                        from.UnregisterBehaviour(*behaviour);
                    }
                }
                Adopt(from.Release(*trees[i]));
            }
        }
        rootTransform.parent_ = parent;
        rootTransform.Siblings().push_back(&rootTransform);
        if (parent && worldPositionStays) {
            rootTransform.KeepWorld(worldPosition, worldRotation, worldScale);
        } else {
            rootTransform.Relinked();
        }
    }
    if (!live_) {
        return;
    }
    for (GameObject* root : roots) {
        root->RefreshActiveInHierarchy();
    }
    for (GameObject* object : trees) {
        for (const auto& component : object->components_) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get());
                behaviour && behaviour->sceneIndex_ < 0) {
                RegisterBehaviour(*behaviour);
            }
        }
    }
    // Every component is in place before the first Awake of the trees, as for a freshly built instance.
    for (GameObject* object : trees) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Arrive(*object->components_[i]);
        }
    }
}

void Scene::RegisterBehaviour(Behaviour& behaviour)
{
    behaviour.sceneIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(&behaviour);
}

void Scene::UnregisterBehaviour(Behaviour& behaviour)
{
    if (behaviour.sceneIndex_ >= 0) {
        behaviours_[static_cast<std::size_t>(behaviour.sceneIndex_)] = nullptr;
        behaviour.sceneIndex_ = -1;
        behavioursHaveHoles_ = true;
    }
}

void Scene::CompactBehaviours()
{
    if (!behavioursHaveHoles_) {
        return;
    }
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        behaviours_[i]->sceneIndex_ = static_cast<int>(i);
    }
    behavioursHaveHoles_ = false;
}

void Scene::Arrive(Component& component)
{
    if (!live_ || !component.gameObject().ActiveInHierarchy()) {
        return;
    }
    if (!component.awoken_) {
        component.awoken_ = true;
        GuardLifecycle(component, "Awake", Lifecycle::Awake);
    }
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour && behaviour->enabled_ && !behaviour->enabledCalled_ && !behaviour->IsDestroyPending() &&
        component.gameObject().ActiveInHierarchy()) {
        behaviour->enabledCalled_ = true;
        GuardLifecycle(component, "OnEnable", Lifecycle::OnEnable);
    }
}

void Scene::FreeComponent(Component& component)
{
    GameObject& object = component.gameObject();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        if (behaviour->enabledCalled_) {
            behaviour->enabledCalled_ = false;
            GuardLifecycle(component, "OnDisable", Lifecycle::OnDisable);
        }
        if (ActiveRuntime::Exists()) {
            ActiveRuntime::Current().StopAllRoutines(*behaviour);
        }
        UnregisterBehaviour(*behaviour);
    }
    if (component.awoken_) {
        GuardLifecycle(component, "OnDestroy", Lifecycle::OnDestroy);
    }
    std::erase_if(object.components_, [&](const auto& owned) { return owned.get() == &component; });
}

void Scene::FreeTree(GameObject& root)
{
    std::vector<GameObject*> tree;
    root.VisitDepthFirst(true, [&](const GameObject& object) {
        tree.push_back(const_cast<GameObject*>(&object));
        return true;
    });
    for (GameObject* object : tree) {
        object->destroyPending_ = true;
    }
    // Disable every behaviour of the tree, then destroy them: OnDestroy may still look at its siblings.
    for (GameObject* object : tree) {
        for (const auto& component : object->components_) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
                if (behaviour->enabledCalled_) {
                    behaviour->enabledCalled_ = false;
                    GuardLifecycle(*behaviour, "OnDisable", Lifecycle::OnDisable);
                }
                if (ActiveRuntime::Exists()) {
                    ActiveRuntime::Current().StopAllRoutines(*behaviour);
                }
                UnregisterBehaviour(*behaviour);
            }
        }
    }
    for (GameObject* object : tree) {
        for (const auto& component : object->components_) {
            if (component->awoken_) {
                component->awoken_ = false;
                GuardLifecycle(*component, "OnDestroy", Lifecycle::OnDestroy);
            }
        }
    }
    Transform& rootTransform = root.transform();
    if (rootTransform.parent_) {
        std::erase(rootTransform.parent_->children_, &rootTransform);
        rootTransform.parent_ = nullptr;
    } else {
        std::erase(roots_, &rootTransform);
    }
    // Children first, so no freed transform is ever reached through a parent's child list.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        (*it)->transform_->children_.clear();
        Release(**it);
    }
}

std::vector<GameObject*> Scene::AllObjects() const
{
    std::vector<GameObject*> all;
    for (Transform* root : roots_) {
        root->gameObject().VisitDepthFirst(true, [&](const GameObject& object) {
            all.push_back(const_cast<GameObject*>(&object));
            return true;
        });
    }
    return all;
}

GameObject* Scene::Find(std::string_view nameOrPath) const
{
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        for (Transform* root : roots_) {
            if (root->gameObject().ActiveInHierarchy() &&
                root->gameObject().Name() == nameOrPath.substr(0, slash)) {
                if (Transform* found = root->Find(nameOrPath.substr(slash + 1))) {
                    return found->gameObject().ActiveInHierarchy() ? &found->gameObject() : nullptr;
                }
            }
        }
        return nullptr;
    }
    GameObject* result = nullptr;
    for (Transform* root : roots_) {
        root->gameObject().VisitDepthFirst(false, [&](const GameObject& object) {
            if (object.Name() == nameOrPath) {
                result = const_cast<GameObject*>(&object);
            }
            return result == nullptr;
        });
        if (result) {
            break;
        }
    }
    return result;
}

} // namespace Engine
