/// @class Engine::Component
/// Components: behaviour or data attached to one scene object, which owns them. A component is created by
/// GameObject::AddComponent (never on its own) and destroyed with its object or by Destroy(component).
/// The creation step (Awake) and OnDestroy are for every component; per-frame steps live on Behaviour.
#pragma once

#include "platform/core/Forward.hpp"
#include "platform/core/Object.hpp"

#include <string>
#include <vector>

namespace Engine {

class Component : public Object {
public:
    /// The scene object carrying the component.
    GameObject& gameObject() const { return *gameObject_; }
    /// The object's transform.
    Transform& transform() const;
    /// The object's tag.
    const std::string& Tag() const;
    /// Whether the object's tag is that one.
    bool CompareTag(std::string_view tag) const;

    // These three forward to the object: their bodies are in CoreTemplates.hpp.
    /// The first component of class T on the same object, or nullptr.
    template <class T> T* GetComponent() const;
    /// The first component of class T on the object or below it, depth first, or nullptr.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every component of class T on the object and below it, depth first.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Whether this is a Behaviour: a stored answer, cheaper than dynamic_cast where every component of
    /// an object is walked (activation, pool hand-outs, contacts).
    bool IsBehaviour() const { return isBehaviour_; }

protected:
    Component() = default;
    /// For Behaviour, which says what it is once.
    explicit Component(bool isBehaviour) : isBehaviour_(isBehaviour) {}
    /// Creation step: runs once, when the component first exists in an active scene object.
    virtual void Awake() {}
    /// Runs once before the component is freed, if Awake ran.
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scene;
    friend struct Lifecycle;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool isBehaviour_ = false;
};

} // namespace Engine

// The template bodies that need the scene object whole, and with them the other core types.
#include "platform/core/CoreTemplates.hpp"
