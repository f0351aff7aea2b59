/*
 * Keeps a scene's objects and decides when their components wake, enable, disable and die.
 * Ownership (objects_) and tree shape (roots_ plus each transform's children) are kept apart, so
 * code that moves or frees an object has to update both. Objects come in through Adopt and out
 * through Release; behaviours also sit on per-step lists, which they leave before changing scene
 * or being freed. Arrive handles the waking side, FreeTree and FreeComponent the ending side, and
 * their flags keep a callback from running twice.
 */
#include "platform/core/Scene.hpp"

#include "platform/core/ActiveRuntime.hpp"

#include <algorithm>

namespace Engine {
namespace {

// A scene can work with no Runtime present; the step is then called directly and whatever it
// throws reaches the caller.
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
    // The cast is unchecked, so this and OnDisable are only for components that AsBehaviour has
    // already recognised.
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
    // FreeTree takes the root out of roots_, which ends the loop. The list is read afresh each
    // round because an OnDestroy may itself add or free roots.
    while (!roots_.empty()) {
        FreeTree(roots_.back()->gameObject());
    }
}

GameObject& Scene::CreateGameObject(std::string name)
{
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    // Taken before the pointer is moved away. The object stays where it is on the heap when
    // objects_ grows or reorders, so the reference holds until the object is freed.
    GameObject& ref = *object;
    Adopt(std::move(object));
    roots_.push_back(ref.transform_);
    return ref;
}

// Records ownership only: linking the object into roots_ or under a parent is left to the caller.
void Scene::Adopt(std::unique_ptr<GameObject> object)
{
    object->scene_ = this;
    object->sceneSlot_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(object));
    // Room to free every object at once, made while objects arrive (a level's build), not when a tree
    // is destroyed in play.
    if (freeing_.capacity() < objects_.size()) {
        freeing_.reserve(objects_.capacity());
    }
}

// Constant-time removal by filling the gap with the last object: releasing slot 1 of 4 moves the
// object of slot 3 into slot 1 and renumbers it. When the object is itself the last there is
// nothing to move, and its slot is already empty. Dropping the returned pointer frees the object.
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
        // World values depend on the old parent chain, so they are read before the root is
        // unlinked.
        const Vector3 worldPosition = rootTransform.Position();
        const Quaternion worldRotation = rootTransform.Rotation();
        const Vector3 worldScale = rootTransform.LossyScale();
        // Siblings() looks through parent_, or the current scene's roots_ when there is none, so
        // this has to precede both clearing parent_ and changing scene.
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
                    if (auto* behaviour = AsBehaviour(*component)) {
                        // The slots index the old scene's lists, so they are given up before the
                        // object changes scene.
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
    // Arrive skips objects that are inactive in the hierarchy, so this state is brought up to date
    // under the new parents first.
    for (GameObject* root : roots) {
        root->RefreshActiveInHierarchy();
    }
    for (GameObject* object : trees) {
        for (const auto& component : object->components_) {
            // Behaviours moved within the same scene are still registered; adding them again would
            // list them twice.
            if (auto* behaviour = AsBehaviour(*component); behaviour && !behaviour->registered_) {
                RegisterBehaviour(*behaviour);
            }
        }
    }
    // Every component is in place before the first Awake of the trees, as for a freshly built instance.
    for (GameObject* object : trees) {
        // Walked by index with the size read each time, since an Awake may add components and
        // reallocate the vector.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Arrive(*object->components_[i]);
        }
    }
}

// The behaviour must not be registered already, as its slots are overwritten. A set bit in unused_
// leaves out the list of that number: with bit 2 set, list 2 is skipped, unless it is StartList,
// which has its own test.
void Scene::RegisterBehaviour(Behaviour& behaviour)
{
    behaviour.registered_ = true;
    for (int list = 0; list < Behaviour::ListCount; ++list) {
        // One with no step at all never needs to start: nothing of it waits for that.
        const bool wanted = list == Behaviour::StartList
                                ? !behaviour.started_ && behaviour.unused_ != Behaviour::AllStepBits
                                : !(behaviour.unused_ & (1 << list));
        if (wanted) {
            auto& entries = stepLists_[list];
            behaviour.listSlots_[list] = static_cast<int>(entries.size());
            entries.push_back(&behaviour);
        }
    }
}

// Does nothing when the behaviour is not on the list, so it may be called again after an earlier
// removal.
void Scene::Delist(Behaviour& behaviour, Behaviour::StepList list)
{
    int& slot = behaviour.listSlots_[list];
    if (slot >= 0) {
        stepLists_[list][static_cast<std::size_t>(slot)] = nullptr;
        slot = -1;
        listHoles_[list] = true;
    }
}

void Scene::UnregisterBehaviour(Behaviour& behaviour)
{
    if (!behaviour.registered_) {
        return;
    }
    behaviour.registered_ = false;
    for (int list = 0; list < Behaviour::ListCount; ++list) {
        Delist(behaviour, static_cast<Behaviour::StepList>(list));
    }
}

// Must not run during a walk of the lists. Order is kept: [A, null, C] becomes [A, C], and C's
// slot goes from 2 to 1.
void Scene::CompactBehaviours()
{
    for (int list = 0; list < Behaviour::ListCount; ++list) {
        if (!listHoles_[list]) {
            continue;
        }
        auto& entries = stepLists_[list];
        std::erase(entries, nullptr);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i]->listSlots_[list] = static_cast<int>(i);
        }
        listHoles_[list] = false;
    }
}

// May be called repeatedly: a component on an inactive object is left untouched and can wake on a
// later call.
void Scene::Arrive(Component& component)
{
    if (!live_ || !component.gameObject().ActiveInHierarchy()) {
        return;
    }
    if (!component.awoken_) {
        // Set before the call, so a nested Arrive from inside Awake does not wake the component
        // again.
        component.awoken_ = true;
        GuardLifecycle(component, "Awake", Lifecycle::Awake);
    }
    auto* behaviour = AsBehaviour(component);
    // Awake may have disabled the behaviour, deactivated its object or asked for destruction, so
    // everything is tested again here.
    if (behaviour && behaviour->enabled_ && !behaviour->enabledCalled_ && !behaviour->IsDestroyPending() &&
        component.gameObject().ActiveInHierarchy()) {
        behaviour->enabledCalled_ = true;
        GuardLifecycle(component, "OnEnable", Lifecycle::OnEnable);
    }
}

void Scene::FreeComponent(Component& component)
{
    GameObject& object = component.gameObject();
    if (auto* behaviour = AsBehaviour(component)) {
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
    // Destroys the component; the reference passed in is dead from here on.
    std::erase_if(object.components_, [&](const auto& owned) { return owned.get() == &component; });
}

void Scene::FreeTree(GameObject& root)
{
    // The tree is listed at the end of freeing_, which keeps its storage from one destroy to the next. A
    // step below may free another tree (OnDestroy destroying something): that one is listed after this
    // one and gone again before the step returns, so this tree is addressed by index, never by pointer.
    const std::size_t first = freeing_.size();
    root.VisitDepthFirst(true, [&](const GameObject& object) {
        freeing_.push_back(const_cast<GameObject*>(&object));
        return true;
    });
    // Fixed before any callback runs. If this tree fills indexes 0 to 2, one freed from its
    // OnDestroy starts at 3 and is trimmed off again, leaving 0 to 2 intact.
    const std::size_t end = freeing_.size();
    for (std::size_t i = first; i < end; ++i) {
        freeing_[i]->destroyPending_ = true;
    }
    // Disable every behaviour of the tree, then destroy them: OnDestroy may still look at its siblings.
    for (std::size_t i = first; i < end; ++i) {
        for (const auto& component : freeing_[i]->components_) {
            if (auto* behaviour = AsBehaviour(*component)) {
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
    for (std::size_t i = first; i < end; ++i) {
        for (const auto& component : freeing_[i]->components_) {
            if (component->awoken_) {
                component->awoken_ = false;
                GuardLifecycle(*component, "OnDestroy", Lifecycle::OnDestroy);
            }
        }
    }
    // Unlinked only after the callbacks, which therefore still find the tree in its place.
    Transform& rootTransform = root.transform();
    if (rootTransform.parent_) {
        std::erase(rootTransform.parent_->children_, &rootTransform);
        rootTransform.parent_ = nullptr;
    } else {
        std::erase(roots_, &rootTransform);
    }
    // Children first, so no freed transform is ever reached through a parent's child list.
    for (std::size_t i = end; i-- > first;) {
        freeing_[i]->transform_->children_.clear();
        Release(*freeing_[i]);
    }
    freeing_.resize(first);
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
                // For "a/b/c" the root "a" must be active and "b/c" is looked up below it. If that
                // fails, the next active root named "a" is tried; a match that is inactive ends
                // the search with nullptr.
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
            // Returning false stops the walk at the first match, in depth-first order.
            return result == nullptr;
        });
        if (result) {
            break;
        }
    }
    return result;
}

} // namespace Engine
