/// @file
/// Activity: an on/off state whose start and stop are guarded by approvers (tryers) and announced to
/// listeners, with the game-clock times (seconds) of the last announced start and stop. `Activity<>` is the
/// plain form (`Activity a;` deduces it); `Activity<T>` also carries the parameter fixed when it starts.
/// Listener adds and removes may come from any thread (compare-and-swap on the list); everything else is
/// used from one thread at a time. Failures raised by approvers or listeners pass to the caller.
#pragma once

#include "platform/core/CallbackList.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Time.hpp"
#include "primitives/AtomicCallbackList.hpp"
#include "primitives/TryerDelegate.hpp"

#include <string_view>
#include <type_traits>
#include <utility>

namespace Kelvane::ActivityDetail {

inline constexpr std::string_view NoStartTryerWarning =
    "[Activity] - You tried to start an activity which has no tryer (if no one checks if the activity can "
    "start, it won't start).";

/// The approval walk: each approver on its own, in order; the first refusal ends it; none means yes.
template <class... Args>
bool Approves(const Engine::CallbackList<bool(Args...)>& approvers, const Args&... args)
{
    for (const auto& approver : approvers.Members()) {
        if (!approver(args...)) {
            return false;
        }
    }
    return true;
}

/// Runs the listeners, then stamps the time; with no listener the time keeps its value.
inline void Announce(const Engine::CallbackList<void()>& listeners, float& time)
{
    if (!listeners.IsEmpty()) {
        listeners.Invoke();
        time = Engine::Time::GameTime();
    }
}

} // namespace Kelvane::ActivityDetail

template <class... T>
requires(sizeof...(T) <= 1) class Activity;

/// An on/off state with approved starts and stops and no parameter.
template <> class Activity<> {
public:
    /// Called after a start or a stop, with no arguments.
    using Listener = Engine::Delegate<void()>;

    /// Started and not stopped since.
    bool IsActive() const { return isActive; }
    /// Game-clock seconds of the last start announced to a listener; 0 before.
    float LastStartTime() const { return lastStartTime; }
    /// Game-clock seconds of the last stop announced to a listener; 0 before.
    float LastEndTime() const { return lastEndTime; }

    /// Replaces the whole start-approver list (an empty value removes every approver).
    void SetStartTryer(const TryerDelegate& tryer) { startTryers.Store(tryer); }
    /// Replaces the whole stop-approver list; with none, TryStop always fails.
    void SetStopTryer(const TryerDelegate& tryer) { stopTryers.Store(tryer); }

    /// Adds a start listener; safe from any thread.
    void AddStartListener(Listener listener) { startCallbacks.Add(std::move(listener)); }
    /// Removes the last equal start listener; safe from any thread.
    void RemoveStartListener(const Listener& listener) { startCallbacks.Remove(listener); }
    /// Adds a stop listener; safe from any thread.
    void AddStopListener(Listener listener) { stopCallbacks.Add(std::move(listener)); }
    /// Removes the last equal stop listener; safe from any thread.
    void RemoveStopListener(const Listener& listener) { stopCallbacks.Remove(listener); }

    /// Starts if every start approver agrees; an active one starts again only with bypassState.
    bool TryStart(bool bypassState = false)
    {
        if (isActive && !bypassState) {
            return false;
        }
        if (startTryers.Load().IsEmpty()) {
            Engine::Log::Warning(Kelvane::ActivityDetail::NoStartTryerWarning);
            return false;
        }
        if (!CallStartApprovers()) {
            return false;
        }
        isActive = true;
        Kelvane::ActivityDetail::Announce(startCallbacks.Load(), lastStartTime);
        return true;
    }

    /// Starts without asking the approvers; an active one starts again only with bypassState.
    void ForceStart(bool bypassState = false)
    {
        if (isActive && !bypassState) {
            return;
        }
        const auto listeners = startCallbacks.Load();
        isActive = true;
        Kelvane::ActivityDetail::Announce(listeners, lastStartTime);
    }

    /// Stops an active activity if every stop approver agrees (none present means no).
    bool TryStop()
    {
        if (!isActive || stopTryers.Load().IsEmpty() || !CallStopApprovers()) {
            return false;
        }
        isActive = false;
        Kelvane::ActivityDetail::Announce(stopCallbacks.Load(), lastEndTime);
        return true;
    }

    /// Stops an active activity without asking the approvers.
    void ForceStop()
    {
        if (!isActive) {
            return;
        }
        const auto listeners = stopCallbacks.Load();
        isActive = false;
        Kelvane::ActivityDetail::Announce(listeners, lastEndTime);
    }

private:
    bool CallStartApprovers() const { return Kelvane::ActivityDetail::Approves(startTryers.Load()); }
    bool CallStopApprovers() const { return Kelvane::ActivityDetail::Approves(stopTryers.Load()); }

    float lastStartTime = 0;
    float lastEndTime = 0;
    Kelvane::AtomicCallbackList<bool()> startTryers;
    Kelvane::AtomicCallbackList<bool()> stopTryers;
    Kelvane::AtomicCallbackList<void()> startCallbacks;
    Kelvane::AtomicCallbackList<void()> stopCallbacks;
    bool isActive = false;
};

/// An on/off state with approved starts and stops, carrying the parameter of its start.
template <class T> class Activity<T> {
    static_assert(std::is_object_v<T>, "the parameter is stored: use a value type, not a reference");

public:
    /// Approvers asked with the parameter of the start, or of the current run for a stop.
    using ActivityTryerDelegate = Engine::CallbackList<bool(T)>;
    /// Called after a start or a stop, with no arguments.
    using Listener = Engine::Delegate<void()>;

    /// Started and not stopped since.
    bool IsActive() const { return isActive; }
    /// Game-clock seconds of the last start announced to a listener; 0 before.
    float LastStartTime() const { return lastStartTime; }
    /// Game-clock seconds of the last stop announced to a listener; 0 before.
    float LastEndTime() const { return lastEndTime; }
    /// The parameter of the current or most recent start; T's default value before the first.
    const T& Parameter() const { return parameter; }

    /// Replaces the whole start-approver list (an empty value removes every approver).
    void SetStartTryer(const ActivityTryerDelegate& tryer) { startTryers.Store(tryer); }
    /// Replaces the whole stop-approver list; with none, TryStop always fails.
    void SetStopTryer(const ActivityTryerDelegate& tryer) { stopTryers.Store(tryer); }

    /// Adds a start listener; safe from any thread.
    void AddStartListener(Listener listener) { startCallbacks.Add(std::move(listener)); }
    /// Removes the last equal start listener; safe from any thread.
    void RemoveStartListener(const Listener& listener) { startCallbacks.Remove(listener); }
    /// Adds a stop listener; safe from any thread.
    void AddStopListener(Listener listener) { stopCallbacks.Add(std::move(listener)); }
    /// Removes the last equal stop listener; safe from any thread.
    void RemoveStopListener(const Listener& listener) { stopCallbacks.Remove(listener); }

    /// Starts an inactive activity with newParameter if every start approver agrees to that parameter.
    bool TryStart(T newParameter)
    {
        if (isActive) {
            return false;
        }
        if (startTryers.Load().IsEmpty()) {
            Engine::Log::Warning(Kelvane::ActivityDetail::NoStartTryerWarning);
            return false;
        }
        if (!CallStartApprovers(newParameter)) {
            return false;
        }
        parameter = std::move(newParameter);
        isActive = true;
        Kelvane::ActivityDetail::Announce(startCallbacks.Load(), lastStartTime);
        return true;
    }

    /// Starts an inactive activity with newParameter without asking the approvers.
    void ForceStart(T newParameter)
    {
        if (isActive) {
            return;
        }
        const auto listeners = startCallbacks.Load();
        parameter = std::move(newParameter);
        isActive = true;
        Kelvane::ActivityDetail::Announce(listeners, lastStartTime);
    }

    /// Stops if every stop approver agrees to the current parameter, which keeps its value.
    bool TryStop()
    {
        if (!isActive || stopTryers.Load().IsEmpty() || !CallStopApprovers(parameter)) {
            return false;
        }
        isActive = false;
        Kelvane::ActivityDetail::Announce(stopCallbacks.Load(), lastEndTime);
        return true;
    }

    /// Stops an active activity without asking the approvers.
    void ForceStop()
    {
        if (!isActive) {
            return;
        }
        const auto listeners = stopCallbacks.Load();
        isActive = false;
        Kelvane::ActivityDetail::Announce(listeners, lastEndTime);
    }

private:
    bool CallStartApprovers(const T& newParameter) const
    {
        return Kelvane::ActivityDetail::Approves<T>(startTryers.Load(), newParameter);
    }
    bool CallStopApprovers(const T& newParameter) const
    {
        return Kelvane::ActivityDetail::Approves<T>(stopTryers.Load(), newParameter);
    }

    float lastStartTime = 0;
    float lastEndTime = 0;
    Kelvane::AtomicCallbackList<bool(T)> startTryers;
    Kelvane::AtomicCallbackList<bool(T)> stopTryers;
    Kelvane::AtomicCallbackList<void()> startCallbacks;
    Kelvane::AtomicCallbackList<void()> stopCallbacks;
    T parameter{};
    bool isActive = false;
};
