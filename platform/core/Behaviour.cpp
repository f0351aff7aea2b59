/*
 * Switches a component on and off in step with its scene and passes routine calls on to the active
 * runtime. Switching on goes through the scene's Arrive, switching off through Suspend. Without a
 * runtime, stopping routines does nothing, while starting one on an active behaviour throws from
 * Current().
 */
#include "platform/core/Behaviour.hpp"

#include "platform/core/ActiveRuntime.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace Engine {

bool Behaviour::IsActiveAndEnabled() const
{
    return enabled_ && gameObject().ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    Scene& scene = gameObject().GetScene();
    // Outside a live scene or an active hierarchy only the flag changes, and no callback runs.
    if (!scene.IsLive() || !gameObject().ActiveInHierarchy()) {
        return;
    }
    if (enabled) {
        scene.Arrive(*this);
    } else {
        Suspend();
    }
}

void Behaviour::Suspend()
{
    // A disabled component's routines end with it: nothing of it runs while it is off.
    if (ActiveRuntime::Exists()) {
        ActiveRuntime::Current().StopAllRoutines(*this);
    }
    if (enabledCalled_) {
        // Cleared before the call, so a Suspend nested inside OnDisable does not call it a second
        // time.
        enabledCalled_ = false;
        if (ActiveRuntime::Exists()) {
            ActiveRuntime::Current().Guard(*this, "OnDisable", [&] { OnDisable(); });
        } else {
            OnDisable();
        }
    }
}

void Behaviour::StartRoutine(std::string name, Routine routine)
{
    // A refused routine is logged and dropped without running its first step; the caller gets no
    // exception.
    if (!IsActiveAndEnabled() || IsDestroyPending()) {
        Log::Error(fmt::format("Routine '{}' couldn't be started: {} on '{}' is inactive or disabled.", name,
                               TypeName(), gameObject().Name()));
        return;
    }
    ActiveRuntime::Current().StartRoutine(*this, std::move(name), std::move(routine));
}

void Behaviour::StopRoutine(std::string_view name)
{
    if (ActiveRuntime::Exists()) {
        ActiveRuntime::Current().StopRoutine(*this, name);
    }
}

void Behaviour::StopAllRoutines()
{
    if (ActiveRuntime::Exists()) {
        ActiveRuntime::Current().StopAllRoutines(*this);
    }
}

int Behaviour::RoutineCount(std::string_view name) const
{
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                          [&](const RoutineState* state) { return state->name == name; }));
}

} // namespace Engine
