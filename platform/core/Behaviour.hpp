/// @class Engine::Behaviour
/// Behaviour: a component with an enabled flag, the per-frame steps and resumable routines. The loop calls
/// a step only on behaviours that are enabled and whose object is active in the hierarchy. A behaviour is
/// listed only for the steps its class overrides: known from the type where it is created by type
/// (AddComponent<T>, the component registry), else noticed on the first call of the inherited step.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

class Collider;

class Behaviour : public Component {
public:
    /// Whether the component takes part in the frame's steps.
    bool Enabled() const { return enabled_; }
    /// Switches the component on (OnEnable) or off (OnDisable).
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Runs the routine's first step now; later steps follow the waits it asks for. Every instance
    /// carries the name, so StopRoutine(name) ends them all.
    void StartRoutine(std::string name, Routine routine);
    /// Ends every running instance of that name on this component; unknown names are ignored.
    void StopRoutine(std::string_view name);
    /// Ends every running routine of this component.
    void StopAllRoutines();
    /// Running instances of that name (for tests and tools).
    int RoutineCount(std::string_view name) const;

protected:
    Behaviour() : Component(true) {}
    /// Runs when the component becomes enabled and active (after Awake, and at every switch on).
    virtual void OnEnable() {}
    /// Runs when the component stops being enabled and active (switched off, deactivated, destroyed).
    virtual void OnDisable() {}
    /// First-frame step: before the first Update, once, when first enabled and active.
    virtual void Start() { unused_ |= StartBit; }
    /// Per-frame step, after the fixed steps and input.
    virtual void Update() { unused_ |= UpdateBit; }
    /// Per-frame step after every Update.
    virtual void LateUpdate() { unused_ |= LateUpdateBit; }
    /// Fixed-rate step, before physics (Time::FixedDeltaTime apart).
    virtual void FixedUpdate() { unused_ |= FixedUpdateBit; }
    /// Immediate-mode GUI pass, after the host draws.
    virtual void OnGUI() { unused_ |= GuiBit; }
    /// Trigger contacts, sent in the fixed step to components of both objects.
    virtual void OnTriggerEnter(Collider&) {}
    /// Sent when a trigger contact ends.
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class Runtime;
    friend class Scene;
    friend class GameObject;
    friend class RoutineScheduler;
    friend class PhysicsWorld;
    friend struct Lifecycle;
    template <class T> friend void NoteInheritedSteps(T& behaviour);

    /// OnDisable (if OnEnable ran) and the end of every routine; used when switched off or deactivated.
    void Suspend();

    /// The scene's lists a behaviour can be on: the queue for Start, then one per frame step.
    enum StepList : std::uint8_t {
        StartList,
        FixedUpdateList,
        UpdateList,
        LateUpdateList,
        GuiList,
        ListCount
    };
    enum : std::uint8_t {
        StartBit = 1 << StartList,
        FixedUpdateBit = 1 << FixedUpdateList,
        UpdateBit = 1 << UpdateList,
        LateUpdateBit = 1 << LateUpdateList,
        GuiBit = 1 << GuiList,
        AllStepBits = (1 << ListCount) - 1,
    };

    /// The steps T takes from Behaviour unchanged. A step T declares, or one this class cannot name
    /// through T (an override kept protected or private), is T's own.
    template <class T> static constexpr std::uint8_t InheritedSteps()
    {
        using Step = void (Behaviour::*)();
        constexpr bool start = requires
        {
            requires std::is_same_v<decltype(&T::Start), Step>;
        };
        constexpr bool fixedUpdate = requires
        {
            requires std::is_same_v<decltype(&T::FixedUpdate), Step>;
        };
        constexpr bool update = requires
        {
            requires std::is_same_v<decltype(&T::Update), Step>;
        };
        constexpr bool lateUpdate = requires
        {
            requires std::is_same_v<decltype(&T::LateUpdate), Step>;
        };
        constexpr bool gui = requires
        {
            requires std::is_same_v<decltype(&T::OnGUI), Step>;
        };
        return static_cast<std::uint8_t>((start ? StartBit : 0) | (fixedUpdate ? FixedUpdateBit : 0) |
                                         (update ? UpdateBit : 0) | (lateUpdate ? LateUpdateBit : 0) |
                                         (gui ? GuiBit : 0));
    }

    bool enabled_ = true;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool registered_ = false;
    /// Steps known not to be overridden: never listed, never called.
    std::uint8_t unused_ = 0;
    /// Index on each of the scene's lists, -1 when not on it.
    int listSlots_[ListCount] = {-1, -1, -1, -1, -1};
    std::vector<RoutineState*> routines_;
};

/// Records on a behaviour just created as a T which steps T inherits, so the loop never lists it for them.
template <class T> void NoteInheritedSteps(T& behaviour)
{
    static_assert(std::is_base_of_v<Behaviour, T>);
    constexpr std::uint8_t inherited = Behaviour::InheritedSteps<T>();
    static_cast<Behaviour&>(behaviour).unused_ |= inherited;
}

/// The component as a Behaviour, or nullptr.
inline Behaviour* AsBehaviour(Component& component)
{
    return component.IsBehaviour() ? static_cast<Behaviour*>(&component) : nullptr;
}
/// The component as a Behaviour, or nullptr.
inline const Behaviour* AsBehaviour(const Component& component)
{
    return component.IsBehaviour() ? static_cast<const Behaviour*>(&component) : nullptr;
}

} // namespace Engine
