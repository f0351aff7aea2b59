/// @class Engine::Routine
/// Resumable routines: a member coroutine returning Routine, started by name on a Behaviour.
///
///   Routine Player::MoveRoutine() { while (true) { Step(); co_await WaitForFixedStep{}; } }
///   StartRoutine("MoveRoutine", MoveRoutine());
///
/// The first step runs inside StartRoutine; each later step runs after the wait it asks for. A routine
/// ends when its body returns, when it is stopped by name, or when its component is disabled or destroyed.
/// A routine's frame holds its RoutineState and comes from RoutineFrames, which reuses the frames of
/// routines that ended.
#pragma once

#include "platform/core/RoutineFrames.hpp"

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class Behaviour;

/// Resume in the next fixed step, after the physics step.
struct WaitForFixedStep {};
/// Resume after this many seconds of game clock, in the frame phase after Update.
struct WaitForSeconds {
    /// Seconds to wait.
    float seconds = 0;
};
/// Resume in the next frame, after Update.
struct WaitForNextFrame {};
/// Resume in the first routine phase (after Update) after the wait began that finds the condition true;
/// it is asked once per frame. A condition that throws ends the routine with an error line naming it.
struct WaitUntil {
    /// Asked once a frame; true ends the wait.
    std::function<bool()> condition;
};
/// Resume in the first routine phase after the wait began that finds the condition false.
struct WaitWhile {
    /// Asked once a frame; false ends the wait.
    std::function<bool()> condition;
};
/// Resume after this many routine phases (after Update), as that many WaitForNextFrame would; 0 or less
/// does not wait.
struct WaitForFrames {
    /// Frames to wait.
    int frames = 1;
};
/// Resume once this many seconds of real time have passed, whatever the time scale (a paused game's menu).
struct WaitForSecondsRealtime {
    /// Seconds of real time to wait.
    float seconds = 0;
};
/// Resume once no routine of any of these names runs on the same component any more: the routines started
/// before the wait (StartRoutine) have all ended, or been stopped.
struct WaitForRoutines {
    /// `co_await WaitForRoutines{"Walk", "Fade"};`
    template <class... Names> explicit WaitForRoutines(const Names&... routineNames)
    {
        (names.emplace_back(routineNames), ...);
    }
    /// The names the routines were started under.
    std::vector<std::string> names;
};

/// What a suspended routine waits for: nothing (ended), the next fixed step, or a time.
enum class RoutineWait { None, FixedStep, Time };

/// What the scheduler keeps per running routine instance: part of the routine's frame, which the scheduler
/// owns once the routine has started.
struct RoutineState {
    /// The coroutine.
    std::coroutine_handle<> handle;
    /// The component running it.
    Behaviour* owner = nullptr;
    /// The name it was started under.
    std::string name;
    /// What it waits for.
    RoutineWait wait = RoutineWait::None;
    /// Seconds of game clock a Time wait lasts, counted from the step's end.
    float delay = 0;
    /// A Time wait that lasts until this answers true (WaitUntil and its kin); empty for a plain one.
    std::function<bool()> condition;
    /// Game-clock second at which a Time wait is over.
    double wakeTime = 0;
    /// Set when stopped: the scheduler frees it at its next pass.
    bool stopped = false;
    /// An exception the body let out, reported by the scheduler.
    std::exception_ptr failure;
    /// Its index in the scheduler's list.
    std::size_t slot = 0;
};

/// True once `seconds` of real time have passed from now (the condition of WaitForSecondsRealtime).
std::function<bool()> RealTimeElapsed(float seconds);
/// True once no routine of these names runs on owner (the condition of WaitForRoutines).
std::function<bool()> RoutinesEnded(Behaviour& owner, std::vector<std::string> names);

class Routine {
public:
    /// The coroutine machinery behind Routine; game code does not use it.
    struct promise_type {
        /// The scheduler's record of this instance.
        RoutineState state;

        ///@{
        /// Frames come from RoutineFrames.
        static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept
        {
            RoutineFrames::Free(frame, size);
        }
        ///@}

        /// The Routine handed to StartRoutine.
        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        /// A routine does nothing until StartRoutine runs its first step.
        std::suspend_always initial_suspend() noexcept { return {}; }
        /// The end marks the wait as none, so a pass sees an ended routine from the wait it reads anyway.
        std::suspend_always final_suspend() noexcept
        {
            state.wait = RoutineWait::None;
            return {};
        }
        ///@{
        /// The body's end, or its exception, is kept for the scheduler.
        void return_void() {}
        void unhandled_exception() { state.failure = std::current_exception(); }
        ///@}

        /// The awaitable every wait turns into: always suspends.
        struct Suspend {
            ///@{
            /// Awaitable steps.
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
            ///@}
        };
        /// A wait only says what it waits for: the scheduler reads the clock once the step is over.
        Suspend await_transform(WaitForFixedStep) noexcept
        {
            state.wait = RoutineWait::FixedStep;
            return {};
        }
        /// A wait for game-clock seconds.
        Suspend await_transform(WaitForSeconds wait) noexcept
        {
            state.wait = RoutineWait::Time;
            state.delay = wait.seconds;
            return {};
        }
        /// A wait for the next frame.
        Suspend await_transform(WaitForNextFrame) noexcept
        {
            state.wait = RoutineWait::Time;
            state.delay = 0;
            return {};
        }

        /// The awaitable of a conditional wait: the condition goes when the routine resumes.
        struct ConditionSuspend {
            /// The waiting routine's state.
            RoutineState* state;
            /// True when there is nothing to wait for.
            bool ready = false;
            ///@{
            /// Awaitable steps.
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept { state->condition = nullptr; }
            ///@}
        };
        /// A wait checked once a frame, in the routine phase, until the condition holds.
        ConditionSuspend Until(std::function<bool()> condition, bool ready = false)
        {
            if (!ready) {
                state.wait = RoutineWait::Time;
                state.delay = 0;
                state.condition = std::move(condition);
            }
            return {&state, ready};
        }
        ///@{
        /// A conditional wait (WaitUntil and its kin).
        ConditionSuspend await_transform(WaitUntil wait) { return Until(std::move(wait.condition)); }
        ConditionSuspend await_transform(WaitWhile wait)
        {
            return Until([condition = std::move(wait.condition)] { return !condition(); });
        }
        ConditionSuspend await_transform(WaitForFrames wait)
        {
            return Until([left = wait.frames]() mutable { return --left <= 0; }, wait.frames <= 0);
        }
        ConditionSuspend await_transform(WaitForSecondsRealtime wait)
        {
            return Until(RealTimeElapsed(wait.seconds));
        }
        ConditionSuspend await_transform(WaitForRoutines wait)
        {
            return Until(RoutinesEnded(*state.owner, std::move(wait.names)));
        }
        ///@}
    };

    /// Takes the routine over; the moved-from one is empty.
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    /// A routine that was never started is destroyed here; a started one belongs to the scheduler.
    ~Routine()
    {
        if (handle_) {
            handle_.destroy();
        }
    }

private:
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

} // namespace Engine
