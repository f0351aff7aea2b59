/*
 * Builds scene objects and steps their components as they are attached or as activity changes.
 * Each object caches its own flag combined with its ancestors' in activeInHierarchy_; SetActive
 * changes the own flag, and RefreshActiveInHierarchy carries the result down the tree. Here
 * components are stepped only while the scene is live.
 */
#include "platform/core/GameObject.hpp"

#include "platform/core/ActiveRuntime.hpp"
#include "platform/core/Scene.hpp"

namespace Engine {

GameObject& GameObject::Create(std::string name)
{
    return ActiveRuntime::Current().ActiveScene().CreateGameObject(std::move(name));
}

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene)
{
    SetName(std::move(name));
    transform_ = new Transform();
    transform_->gameObject_ = this;
    transform_->SetName(Name());
    // components_ owns the transform from here on, as its first entry; transform_ stays a plain
    // pointer to it.
    components_.emplace_back(transform_);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Parent() const
{
    Transform* parent = transform_->Parent();
    return parent ? &parent->gameObject() : nullptr;
}

int GameObject::ChildObjectCount() const
{
    return transform_->ChildCount();
}
GameObject& GameObject::ChildObject(int index) const
{
    return transform_->GetChild(index).gameObject();
}

Component& GameObject::Attach(std::unique_ptr<Component> component)
{
    Component& ref = *component;
    ref.gameObject_ = this;
    components_.push_back(std::move(component));
    if (scene_->IsLive()) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(&ref)) {
            scene_->RegisterBehaviour(*behaviour);
        }
        // Comes last, so steps run from here find the component already linked to its object and
        // listed on it.
        scene_->Arrive(ref);
    }
    return ref;
}

void GameObject::SetActive(bool active)
{
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy()
{
    const GameObject* parent = Parent();
    const bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    // An unchanged result ends the walk, since descendants depend on this object's ancestors only
    // through this flag. Switching on a child of an inactive parent gives true && false = false,
    // so nothing runs.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    if (scene_->IsLive()) {
        // Walk by index: a step may add components to this object.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& component = *components_[i];
            if (now) {
                scene_->Arrive(component);
            } else if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
                behaviour->Suspend();
            }
        }
    }
    for (int i = 0; i < transform_->ChildCount(); ++i) {
        transform_->GetChild(i).gameObject().RefreshActiveInHierarchy();
    }
}

} // namespace Engine
