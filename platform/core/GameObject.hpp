/// @class Engine::GameObject
/// Scene objects: a name, a tag, an active flag, a transform, components and (through the transform)
/// children. The scene owns every object; an object owns its components. Deactivating an object hides it
/// with its children and suspends their components.
#pragma once

#include "platform/core/Forward.hpp"
#include "platform/core/Object.hpp"

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

template <class T> void NoteInheritedSteps(T& behaviour);

/// The component as a T, or nullptr (the body, which needs the component whole, is in CoreTemplates.hpp).
template <class T> T* ComponentCast(Component* component);

class GameObject final : public Object {
public:
    /// A new object at the root of the active scene.
    static GameObject& Create(std::string name = "GameObject");

    ~GameObject() override;

    /// The object's transform.
    Transform& transform() const { return *transform_; }
    /// The scene that owns the object.
    Scene& GetScene() const { return *scene_; }

    /// The object's tag ("Untagged" unless set).
    const std::string& Tag() const { return tag_; }
    /// Sets the tag.
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    /// Whether the tag is that one.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    /// The object's own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// Active and with every parent active: only then do its components run.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Switching on runs Awake (first time) and OnEnable below; switching off runs OnDisable below.
    void SetActive(bool active);

    /// Adds a component constructed from the arguments; its Awake and OnEnable run before this returns
    /// when the object is active in a live scene.
    template <class T, class... Args> T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            NoteInheritedSteps(ref);
        }
        Attach(std::move(component));
        return ref;
    }
    /// Adds an already built component (scene loading, instantiation).
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    /// The first component of class T on this object, or nullptr.
    template <class T> T* GetComponent() const
    {
        for (const auto& component : components_) {
            if (auto* found = ComponentCast<T>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }
    /// Every component of class T on this object.
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (auto* match = ComponentCast<T>(component.get())) {
                found.push_back(match);
            }
        }
        return found;
    }
    /// Depth-first, this object first; inactive objects are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        T* result = nullptr;
        VisitDepthFirst(includeInactive, [&](const GameObject& object) {
            result = object.GetComponent<T>();
            return result == nullptr;
        });
        return result;
    }
    /// Every component of class T on this object and below it, depth first.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        GetComponentsInChildren(found, includeInactive);
        return found;
    }
    /// The same into `found`, cleared first: a list the caller keeps lends its storage to lookups in play.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& found, bool includeInactive = false) const
    {
        found.clear();
        VisitDepthFirst(includeInactive, [&](const GameObject& object) {
            for (const auto& component : object.components_) {
                if (auto* match = ComponentCast<T>(component.get())) {
                    found.push_back(match);
                }
            }
            return true;
        });
    }
    /// The first component of class T on this object or a parent, or nullptr.
    template <class T> T* GetComponentInParent() const
    {
        for (const GameObject* object = this; object; object = object->Parent()) {
            if (auto* found = object->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    /// Every component on this object, in the order they were added.
    std::span<const std::unique_ptr<Component>> Components() const { return components_; }
    /// The parent's scene object, or nullptr at the root.
    GameObject* Parent() const;

private:
    friend class Scene;
    friend class Runtime;
    friend class Transform;

    GameObject(Scene& scene, std::string name);
    Component& Attach(std::unique_ptr<Component> component);
    /// Recomputes the hierarchy flag below this object and runs the enable/disable steps that follow.
    void RefreshActiveInHierarchy();
    int ChildObjectCount() const;
    GameObject& ChildObject(int index) const;
    /// Calls visit on this object and its descendants, depth first, until it returns false.
    template <class F> bool VisitDepthFirst(bool includeInactive, F&& visit) const;

    Scene* scene_;
    int sceneSlot_ = -1;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

template <class F> bool GameObject::VisitDepthFirst(bool includeInactive, F&& visit) const
{
    if (!includeInactive && !activeInHierarchy_) {
        return true;
    }
    if (!visit(*this)) {
        return false;
    }
    for (int i = 0, count = ChildObjectCount(); i < count; ++i) {
        if (!ChildObject(i).VisitDepthFirst(includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

} // namespace Engine

// The template bodies that need the components whole, and with them the other core types.
#include "platform/core/CoreTemplates.hpp"
