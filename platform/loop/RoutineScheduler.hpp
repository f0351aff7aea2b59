// Runs the routines of one Runtime: those waiting for the fixed step (resumed after the physics step)
// and those waiting for game-clock time (resumed after Update). A stopped routine is marked and freed by
// the pass that next reaches it, never while it may still be on the stack.
#pragma once

#include "platform/core/Routine.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes the routine over and runs its first step now. A failure in that step ends the routine and
    /// reaches the caller.
    void Start(Behaviour& owner, std::string name, Routine routine);
    void Stop(Behaviour& owner, std::string_view name);
    void StopAll(Behaviour& owner);

    void ResumeFixedStep();
    /// Resumes the routines whose wake time has come (now is the game clock).
    void ResumeTimed(double now);
    int RunningCount() const { return static_cast<int>(states_.size()); }

private:
    /// Runs one step; afterwards the routine is queued for its wait or freed. Returns a step failure.
    std::exception_ptr Step(RoutineState& state, std::string* where);
    void Free(RoutineState& state);
    static void Detach(RoutineState& state);
    void ResumeQueued(RoutineState& state);

    std::vector<std::unique_ptr<RoutineState>> states_;
    std::vector<RoutineState*> fixedWaiting_;
    std::vector<RoutineState*> timeWaiting_;
    std::vector<RoutineState*> scratch_;
};

} // namespace Engine
