/// @class Engine::RoutineScheduler
/// Runs the routines of one Runtime: those waiting for the fixed step (resumed after the physics step)
/// and those waiting for game-clock time (resumed after Update). A stopped routine is marked and freed by
/// the pass that next reaches it, never while it may still be on the stack. A routine queued during a
/// pass (by the step that just ran, or one it started) waits for the next pass of its kind, in the order
/// it was queued in.
#pragma once

#include "platform/core/Routine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct TimeState;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes the routine over and runs its first step now. A failure in that step ends the routine and
    /// reaches the caller.
    void Start(Behaviour& owner, std::string name, Routine routine);
    /// Ends every routine of that name on the owner.
    void Stop(Behaviour& owner, std::string_view name);
    /// Ends every routine of the owner.
    void StopAll(Behaviour& owner);

    /// Resumes the routines waiting for the fixed step; the loop calls it after physics.
    void ResumeFixedStep();
    /// Resumes the routines whose wake time has come; now is the game clock, from which the next waits
    /// are counted.
    void ResumeTimed(double now) { Pass<RoutineWait::Time>(timeWaiting_, now); }
    /// Routines alive now, on every component.
    int RunningCount() const { return static_cast<int>(states_.size()); }

private:
    /// The routines waiting for one kind of pass, in resume order. A pass rebuilds the list in place, so
    /// the common pass copies nothing; what is queued meanwhile is held aside and placed after each step.
    struct WaitList {
        std::vector<RoutineState*> entries;
        std::vector<RoutineState*> queuedInPass;
        bool passing = false;

        void Push(RoutineState& state);
        /// Puts state at `write` during a pass when more was queued than the pass has resumed so far.
        void MakeRoom(RoutineState& state, std::size_t& write, std::size_t& next);
    };

    /// A pass of one kind. The common pass, in which every routine stays where it is, is inline: it costs
    /// a loop of resumes where it is called. The first step that ends a routine, moves it to the other list
    /// or queues another hands the rest of the pass to the general loop. While passing, what a step queues
    /// goes aside, so the list's storage stays put until then.
    template <RoutineWait Kind> void Pass(WaitList& list, double now)
    {
        // A fixed-step pass resumes everything; a timed pass what has come due. No step moves the clock.
        list.passing = true;
        RoutineState* const* const waiting = list.entries.data();
        const std::size_t count = list.entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            RoutineState& state = *waiting[i];
            if (state.stopped) [[unlikely]] {
                PassFrom<Kind>(list, i, i, now);
                return;
            }
            if (Kind == RoutineWait::Time &&
                (!(state.wakeTime <= now) || (state.condition && Waits(state)))) {
                continue;
            }
            state.handle.resume();
            if (state.wait != Kind || state.stopped || !list.queuedInPass.empty()) [[unlikely]] {
                PassAfterChange<Kind>(list, state, i, now);
                return;
            }
            // A wait of no time keeps the wake time it had: that was at or before now, so the next pass
            // finds it due just as it would now + 0 (the game clock does not run back within a runtime),
            // and the common frame wait stores nothing.
            if constexpr (Kind == RoutineWait::Time) {
                if (state.delay != 0.0f) {
                    state.wakeTime = now + state.delay;
                }
            }
        }
        list.passing = false;
    }
    /// The rest of a pass once the step of the routine at `index` changed the list.
    template <RoutineWait Kind>
    void PassAfterChange(WaitList& list, RoutineState& state, std::size_t index, double now);
    /// The rest of a pass in the general loop: entries before `write` wait for the next pass, those from
    /// `next` on are still to be resumed.
    template <RoutineWait Kind>
    void PassFrom(WaitList& list, std::size_t write, std::size_t next, double now);
    /// Puts a routine a pass just resumed, and whatever its step queued, where it goes next.
    void Place(WaitList& list, RoutineState& state, bool running, std::size_t& write, std::size_t& next);
    /// After a failure mid-pass: the list keeps what waits and what was not reached, in order.
    static void Abandon(WaitList& list, std::size_t write, std::size_t next);
    /// Whether a conditional wait goes on; a condition that throws stops the routine with an error line.
    static bool Waits(RoutineState& state);
    /// Runs one step; true when the routine goes on (its wake time set from now for a Time wait).
    bool Advance(RoutineState& state, double now);
    /// What Advance does after the step.
    bool Settle(RoutineState& state, double now);
    WaitList& ListFor(const RoutineState& state);
    void Queue(RoutineState& state);
    /// Frees a routine whose step ended it; returns the step's failure, naming the routine in *where.
    std::exception_ptr End(RoutineState& state, std::string* where);
    /// End for a routine a pass resumed: its failure becomes one error line.
    void EndInPass(RoutineState& state);
    void Free(RoutineState& state);
    static void Detach(RoutineState& state);

    const TimeState& clock_;
    /// Every running routine; each state lives in its routine's frame.
    std::vector<RoutineState*> states_;
    WaitList fixedWaiting_;
    WaitList timeWaiting_;
};

} // namespace Engine
