/// @file
/// ActiveRuntime: what scene objects need of the running frame loop, so that the scene graph does not
/// depend on the loop: the live scene new objects join, the routines of a behaviour, and the containment
/// of a failure thrown from a component's step (one error line naming the step, the component and the
/// object; the caller goes on). Runtime (platform/loop) is the one implementation, and the frame order
/// stays there. One exists at a time, on the main thread.
#pragma once

#include "platform/core/Routine.hpp"

#include <exception>
#include <string>
#include <string_view>

namespace Engine {

class Behaviour;
class Component;
class Scene;

/// The running frame loop, as the scene graph reaches it.
class ActiveRuntime {
public:
    ActiveRuntime(const ActiveRuntime&) = delete;
    ActiveRuntime& operator=(const ActiveRuntime&) = delete;

    /// The running runtime; NullReferenceError when none exists.
    static ActiveRuntime& Current();
    /// Whether a runtime is running now.
    static bool Exists();

    /// The live scene that new objects join.
    virtual Scene& ActiveScene() = 0;

    /// Runs the routine's first step now (a failure there reaches the caller); later steps follow its waits.
    virtual void StartRoutine(Behaviour& owner, std::string name, Routine routine) = 0;
    /// Ends every running instance of that name on owner.
    virtual void StopRoutine(Behaviour& owner, std::string_view name) = 0;
    /// Ends every running routine of owner.
    virtual void StopAllRoutines(Behaviour& owner) = 0;

    /// Runs f, containing any failure as one error line that names the component and the step.
    template <class F> void Guard(const Component& component, const char* step, F&& f)
    {
        try {
            f();
        } catch (const std::exception& error) {
            ReportFailure(&component, step, error.what());
        } catch (...) {
            ReportFailure(&component, step, "unknown failure");
        }
    }

protected:
    /// Becomes the current runtime; std::logic_error while another one exists.
    ActiveRuntime();
    virtual ~ActiveRuntime();
    /// Stops being the current runtime, at the end of the implementation's own teardown.
    void Retire();

    /// One error line for a failed step; component is null for an engine service.
    virtual void ReportFailure(const Component* component, const char* step, const char* what) = 0;
};

} // namespace Engine
