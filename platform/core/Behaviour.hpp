// Behaviour: a component with an enabled flag, the per-frame steps and resumable routines. The loop calls
// a step only on behaviours that are enabled and whose object is active in the hierarchy; a step a class
// does not override is noticed on its first call and never called again.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Collider;

class Behaviour : public Component {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Runs the routine's first step now; later steps follow the waits it asks for. Every instance
    /// carries the name, so StopRoutine(name) ends them all.
    void StartRoutine(std::string name, Routine routine);
    /// Ends every running instance of that name on this component; unknown names are ignored.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    /// Running instances of that name (for tests and tools).
    int RoutineCount(std::string_view name) const;

protected:
    Behaviour() = default;
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// First-frame step: before the first Update, once, when first enabled and active.
    virtual void Start() { unused_ |= StartBit; }
    virtual void Update() { unused_ |= UpdateBit; }
    virtual void LateUpdate() { unused_ |= LateUpdateBit; }
    virtual void FixedUpdate() { unused_ |= FixedUpdateBit; }
    /// Immediate-mode GUI pass, after the host draws.
    virtual void OnGUI() { unused_ |= GuiBit; }
    /// Trigger contacts, sent in the fixed step to components of both objects.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class Runtime;
    friend class Scene;
    friend class GameObject;
    friend class RoutineScheduler;
    friend class PhysicsWorld;
    friend struct Lifecycle;

    /// OnDisable (if OnEnable ran) and the end of every routine; used when switched off or deactivated.
    void Suspend();

    enum : std::uint8_t {
        StartBit = 1,
        UpdateBit = 2,
        LateUpdateBit = 4,
        FixedUpdateBit = 8,
        GuiBit = 16,
    };

    bool enabled_ = true;
    bool started_ = false;
    bool enabledCalled_ = false;
    std::uint8_t unused_ = 0;
    int sceneIndex_ = -1;
    std::vector<RoutineState*> routines_;
};

} // namespace Engine
