/*
 * Steps coroutines from two wait lists, one resumed by fixed-step passes and one by timed passes.
 * Start takes over a coroutine frame, runs its first step at once and queues it by the wait it
 * chose; after that a pass resumes what is due, and Place keeps, moves or ends each routine it
 * resumed. The state lives inside the frame, while states_, the wait lists and the owner's
 * routines_ hold plain pointers to it, so these have to be dropped before the frame is destroyed.
 * That is why Stop and StopAll only mark and detach.
 */
#include "platform/loop/RoutineScheduler.hpp"

#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/TimeState.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace Engine {

namespace {

// A stopped routine has no owner any more and is described by name alone. The text has to be built
// before Free, which detaches the owner and destroys the name with the frame.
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

RoutineScheduler::RoutineScheduler() : clock_(TimeState::Get())
{
    // Room for a level's routines up front, so that starting one in play allocates nothing.
    states_.reserve(64);
    for (WaitList* list : {&fixedWaiting_, &timeWaiting_}) {
        list->entries.reserve(64);
        list->queuedInPass.reserve(16);
    }
}

RoutineScheduler::~RoutineScheduler()
{
    for (RoutineState* state : states_) {
        Detach(*state);
        // The state lives in the frame: the handle is read before the frame goes.
        std::coroutine_handle<> handle = state->handle;
        handle.destroy();
    }
}

void RoutineScheduler::Start(Behaviour& owner, std::string name, Routine routine)
{
    RoutineState& state = routine.handle_.promise().state;
    state.handle = routine.handle_;
    // From here the scheduler owns the frame, and Free or the destructor destroys it.
    routine.handle_ = nullptr;
    state.owner = &owner;
    state.name = std::move(name);
    state.slot = states_.size();
    states_.push_back(&state);
    // A behaviour runs a few routines at most.
    if (owner.routines_.capacity() == 0) {
        owner.routines_.reserve(4);
    }
    owner.routines_.push_back(&state);
    // The routine is registered before its first step, so a Stop called from within that step
    // finds it; Advance then returns false and End frees it here, without it ever entering a wait
    // list.
    if (Advance(state, clock_.Now())) {
        Queue(state);
    } else if (auto failure = End(state, nullptr)) {
        std::rethrow_exception(failure);
    }
}

void RoutineScheduler::Stop(Behaviour& owner, std::string_view name)
{
    // Marked now, freed by whichever pass reaches it next: it may be the routine running this very call.
    std::erase_if(owner.routines_, [&](RoutineState* state) {
        if (state->name != name) {
            return false;
        }
        state->stopped = true;
        state->owner = nullptr;
        return true;
    });
}

void RoutineScheduler::StopAll(Behaviour& owner)
{
    for (RoutineState* state : owner.routines_) {
        state->stopped = true;
        state->owner = nullptr;
    }
    owner.routines_.clear();
}

void RoutineScheduler::WaitList::Push(RoutineState& state)
{
    (passing ? queuedInPass : entries).push_back(&state);
}

// Used when write has caught up with next, so no used-up slot is left to overwrite. With A, B, C
// waiting and A's step queuing X, X takes A's slot, then A is inserted at 1: the list is X, A, B,
// C, and next moves from 1 to 2 so that B is still the next one resumed.
void RoutineScheduler::WaitList::MakeRoom(RoutineState& state, std::size_t& write, std::size_t& next)
{
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(write), &state);
    ++write;
    ++next;
}

bool RoutineScheduler::Waits(RoutineState& state)
{
    try {
        return !state.condition();
    } catch (...) {
        Log::Error(fmt::format("{}: its wait condition failed: {}", Describe(state),
                               WhatOf(std::current_exception())));
        state.stopped = true;
        // Reported as still waiting so that the routine is not resumed; its entry stays in the
        // list and the next timed pass frees it.
        return true;
    }
}

// The deadline is fixed when this is called, not when the wait begins: at unscaled time 10 with
// 2.5 seconds, the condition holds from 12.5 on.
std::function<bool()> RealTimeElapsed(float seconds)
{
    const TimeState& clock = TimeState::Get();
    return [&clock, until = clock.unscaledTime + seconds] { return clock.unscaledTime >= until; };
}

// An empty list of names counts as ended at once. The owner is held by reference and has to
// outlive the condition.
std::function<bool()> RoutinesEnded(Behaviour& owner, std::vector<std::string> names)
{
    return [&owner, names = std::move(names)] {
        return std::all_of(names.begin(), names.end(),
                           [&owner](const std::string& name) { return owner.RoutineCount(name) == 0; });
    };
}

bool RoutineScheduler::Advance(RoutineState& state, double now)
{
    state.handle.resume();
    return Settle(state, now);
}

bool RoutineScheduler::Settle(RoutineState& state, double now)
{
    // Every suspension but the final one goes through a wait of ours, which sets wait and delay anew.
    if (state.handle.done() || state.stopped) [[unlikely]] {
        return false;
    }
    // A delay of 0.5 set at 3.0 gives a wake time of 3.5. Fixed-step waits are resumed by every
    // pass of their kind and need no wake time.
    if (state.wait != RoutineWait::FixedStep) {
        state.wakeTime = now + state.delay;
    }
    return true;
}

RoutineScheduler::WaitList& RoutineScheduler::ListFor(const RoutineState& state)
{
    return state.wait == RoutineWait::FixedStep ? fixedWaiting_ : timeWaiting_;
}

void RoutineScheduler::Queue(RoutineState& state)
{
    ListFor(state).Push(state);
}

std::exception_ptr RoutineScheduler::End(RoutineState& state, std::string* where)
{
    // Copied out first, since Free destroys the frame that holds the state.
    auto failure = state.failure;
    if (failure && where) {
        *where = Describe(state);
    }
    Free(state);
    return failure;
}

// Fills the freed slot with the last state instead of shifting the rest: freeing slot 1 of 4 moves
// the state from slot 3 to slot 1 and updates its slot. The wait lists are not touched, so the
// caller must already have taken the routine out of them.
void RoutineScheduler::Free(RoutineState& state)
{
    Detach(state);
    const std::size_t slot = state.slot;
    std::coroutine_handle<> handle = state.handle;
    if (slot + 1 != states_.size()) {
        states_[slot] = states_.back();
        states_[slot]->slot = slot;
    }
    states_.pop_back();
    // Last: the state lives in the frame.
    handle.destroy();
}

void RoutineScheduler::EndInPass(RoutineState& state)
{
    if (std::string where; auto failure = End(state, &where)) {
        Log::Error(fmt::format("{} failed: {}", where, WhatOf(failure)));
    }
}

// Entries before index stayed where they were, and the one at index has just been resumed. Its
// slot becomes the gap between write and next that Place can fill.
template <RoutineWait Kind>
void RoutineScheduler::PassAfterChange(WaitList& list, RoutineState& state, std::size_t index, double now)
{
    const bool running = Settle(state, now);
    std::size_t write = index;
    std::size_t next = index + 1;
    try {
        Place(list, state, running, write, next);
    } catch (...) {
        Abandon(list, write, next);
        throw;
    }
    // Stays outside the try block: PassFrom abandons the list itself on failure, and a second
    // Abandon with the indices held here could erase entries that still wait.
    PassFrom<Kind>(list, write, next, now);
}

template <RoutineWait Kind>
void RoutineScheduler::PassFrom(WaitList& list, std::size_t write, std::size_t next, double now)
{
    std::vector<RoutineState*>& entries = list.entries;
    try {
        while (next < entries.size()) {
            RoutineState& state = *entries[next++];
            // The condition is asked only once the wake time has come. A NaN wake time fails the
            // comparison and keeps waiting.
            if (!state.stopped && Kind == RoutineWait::Time &&
                (!(state.wakeTime <= now) || (state.condition && Waits(state)))) {
                entries[write++] = &state;
                continue;
            }
            if (state.stopped) [[unlikely]] {
                Free(state);
                continue;
            }
            state.handle.resume();
            Place(list, state, Settle(state, now), write, next);
        }
    } catch (...) {
        Abandon(list, write, next);
        throw;
    }
    // Cuts off the leftover slots of routines that ended or moved to the other list.
    entries.resize(write);
    list.passing = false;
}

// The header's inline Pass calls these templates, but their bodies are here, so both kinds are
// instantiated for other source files to link against.
template void RoutineScheduler::PassAfterChange<RoutineWait::FixedStep>(WaitList&, RoutineState&, std::size_t,
                                                                        double);
template void RoutineScheduler::PassAfterChange<RoutineWait::Time>(WaitList&, RoutineState&, std::size_t,
                                                                   double);
template void RoutineScheduler::PassFrom<RoutineWait::FixedStep>(WaitList&, std::size_t, std::size_t, double);
template void RoutineScheduler::PassFrom<RoutineWait::Time>(WaitList&, std::size_t, std::size_t, double);

void RoutineScheduler::Place(WaitList& list, RoutineState& state, bool running, std::size_t& write,
                             std::size_t& next)
{
    std::vector<RoutineState*>& entries = list.entries;
    if (!list.queuedInPass.empty()) [[unlikely]] {
        // What the step queued goes ahead of the routine itself, because it was queued before that
        // step came to its end.
        for (RoutineState* queued : list.queuedInPass) {
            if (write < next) {
                entries[write++] = queued;
            } else {
                list.MakeRoom(*queued, write, next);
            }
        }
        list.queuedInPass.clear();
    }
    if (!running) [[unlikely]] {
        EndInPass(state);
    } else if (&ListFor(state) != &list) {
        // The step chose the other kind of wait, so the routine joins that list, and its slot here
        // stays free for later entries.
        Queue(state);
    } else if (write < next) {
        entries[write++] = &state;
    } else {
        list.MakeRoom(state, write, next);
    }
}

void RoutineScheduler::Abandon(WaitList& list, std::size_t write, std::size_t next)
{
    // The list keeps what waits for the next pass and what this one did not reach.
    std::vector<RoutineState*>& entries = list.entries;
    // Drops the used-up gap, then puts the queued routines in its place. With A, B, C, D, write 1,
    // next 3 and X queued, the list becomes A, X, D.
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(write),
                  entries.begin() + static_cast<std::ptrdiff_t>(next));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(write), list.queuedInPass.begin(),
                   list.queuedInPass.end());
    list.queuedInPass.clear();
    list.passing = false;
}

// Fixed-step waits ignore the time passed here; it is the start of the delay for a step that
// changes to a timed wait.
void RoutineScheduler::ResumeFixedStep()
{
    Pass<RoutineWait::FixedStep>(fixedWaiting_, clock_.Now());
}

} // namespace Engine
