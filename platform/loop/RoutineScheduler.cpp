#include "platform/loop/RoutineScheduler.hpp"

#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/TimeState.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace Engine {

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForFixedStep)
{
    state->wait = RoutineWait::FixedStep;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds wait)
{
    state->wait = RoutineWait::Time;
    state->wakeTime = TimeState::Get().Now() + wait.seconds;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForNextFrame)
{
    state->wait = RoutineWait::Time;
    state->wakeTime = TimeState::Get().Now();
    return {};
}

namespace {

std::string Describe(const RoutineState& state)
{
    if (!state.owner) {
        return fmt::format("Routine '{}'", state.name);
    }
    return fmt::format("Routine '{}' of {} on '{}'", state.name, state.owner->TypeName(),
                       state.owner->gameObject().Name());
}

std::string WhatOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown failure";
    }
}

} // namespace

void RoutineScheduler::Detach(RoutineState& state)
{
    if (state.owner) {
        std::erase(state.owner->routines_, &state);
        state.owner = nullptr;
    }
}

RoutineScheduler::~RoutineScheduler()
{
    for (auto& state : states_) {
        Detach(*state);
        state->handle.destroy();
    }
}

void RoutineScheduler::Start(Behaviour& owner, std::string name, Routine routine)
{
    auto owned = std::make_unique<RoutineState>();
    RoutineState& state = *owned;
    state.handle = routine.handle_;
    routine.handle_.promise().state = &state;
    routine.handle_ = nullptr;
    state.owner = &owner;
    state.name = std::move(name);
    state.slot = states_.size();
    states_.push_back(std::move(owned));
    owner.routines_.push_back(&state);
    if (auto failure = Step(state, nullptr)) {
        std::rethrow_exception(failure);
    }
}

void RoutineScheduler::Stop(Behaviour& owner, std::string_view name)
{
    // Marked now, freed by whichever pass reaches it next: it may be the routine running this very call.
    for (RoutineState* state : std::vector<RoutineState*>(owner.routines_)) {
        if (state->name == name) {
            state->stopped = true;
            Detach(*state);
        }
    }
}

void RoutineScheduler::StopAll(Behaviour& owner)
{
    for (RoutineState* state : owner.routines_) {
        state->stopped = true;
        state->owner = nullptr;
    }
    owner.routines_.clear();
}

std::exception_ptr RoutineScheduler::Step(RoutineState& state, std::string* where)
{
    state.wait = RoutineWait::None;
    state.handle.resume();
    if (state.handle.done() || state.stopped) {
        auto failure = state.failure;
        if (failure && where) {
            *where = Describe(state);
        }
        Free(state);
        return failure;
    }
    // A step that suspends without a wait of ours resumes in the next frame.
    if (state.wait == RoutineWait::FixedStep) {
        fixedWaiting_.push_back(&state);
    } else {
        if (state.wait == RoutineWait::None) {
            state.wakeTime = TimeState::Get().Now();
        }
        timeWaiting_.push_back(&state);
    }
    state.queued = true;
    return nullptr;
}

void RoutineScheduler::Free(RoutineState& state)
{
    Detach(state);
    state.handle.destroy();
    std::size_t slot = state.slot;
    if (slot + 1 != states_.size()) {
        states_[slot] = std::move(states_.back());
        states_[slot]->slot = slot;
    }
    states_.pop_back();
}

void RoutineScheduler::ResumeQueued(RoutineState& state)
{
    state.queued = false;
    if (state.stopped) {
        Free(state);
        return;
    }
    std::string where;
    if (auto failure = Step(state, &where)) {
        Log::Error(fmt::format("{} failed: {}", where, WhatOf(failure)));
    }
}

void RoutineScheduler::ResumeFixedStep()
{
    // Routines queued while this pass runs wait for the next fixed step.
    scratch_.swap(fixedWaiting_);
    for (RoutineState* state : scratch_) {
        ResumeQueued(*state);
    }
    scratch_.clear();
}

void RoutineScheduler::ResumeTimed(double now)
{
    scratch_.swap(timeWaiting_);
    for (RoutineState* state : scratch_) {
        if (state->stopped || state->wakeTime <= now) {
            ResumeQueued(*state);
        } else {
            timeWaiting_.push_back(state);
        }
    }
    scratch_.clear();
}

} // namespace Engine
