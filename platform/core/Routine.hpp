// Resumable routines: a member coroutine returning Routine, started by name on a Behaviour.
//
//   Routine Player::MoveRoutine() { while (true) { Step(); co_await WaitForFixedStep{}; } }
//   StartRoutine("MoveRoutine", MoveRoutine());
//
// The first step runs inside StartRoutine; each later step runs after the wait it asks for. A routine
// ends when its body returns, when it is stopped by name, or when its component is disabled or destroyed.
// A routine's frame holds its RoutineState and comes from RoutineFrames, which reuses the frames of
// routines that ended.
#pragma once

#include "platform/core/RoutineFrames.hpp"

#include <coroutine>
#include <cstddef>
#include <exception>
#include <string>

namespace Engine {

class Behaviour;

/// Resume in the next fixed step, after the physics step.
struct WaitForFixedStep {};
/// Resume after this many seconds of game clock, in the frame phase after Update.
struct WaitForSeconds {
    float seconds = 0;
};
/// Resume in the next frame, after Update.
struct WaitForNextFrame {};

enum class RoutineWait { None, FixedStep, Time };

/// What the scheduler keeps per running routine instance: part of the routine's frame, which the scheduler
/// owns once the routine has started.
struct RoutineState {
    std::coroutine_handle<> handle;
    Behaviour* owner = nullptr;
    std::string name;
    RoutineWait wait = RoutineWait::None;
    /// Seconds of game clock a Time wait lasts, counted from the step's end.
    float delay = 0;
    double wakeTime = 0;
    bool stopped = false;
    std::exception_ptr failure;
    std::size_t slot = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineState state;

        static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept
        {
            RoutineFrames::Free(frame, size);
        }

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        /// The end marks the wait as none, so a pass sees an ended routine from the wait it reads anyway.
        std::suspend_always final_suspend() noexcept
        {
            state.wait = RoutineWait::None;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { state.failure = std::current_exception(); }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        // A wait only says what it waits for: the scheduler reads the clock once the step is over.
        Suspend await_transform(WaitForFixedStep) noexcept
        {
            state.wait = RoutineWait::FixedStep;
            return {};
        }
        Suspend await_transform(WaitForSeconds wait) noexcept
        {
            state.wait = RoutineWait::Time;
            state.delay = wait.seconds;
            return {};
        }
        Suspend await_transform(WaitForNextFrame) noexcept
        {
            state.wait = RoutineWait::Time;
            state.delay = 0;
            return {};
        }
    };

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
