/// @file
/// Message: a broadcast point. Listeners register and every send calls all of them in order, on the list as
/// it stood when the send began. `Message<>` takes no arguments (`Message m;` deduces it) and records the
/// game-clock time (seconds) of its last send that reached a listener; `Message<T>`, `Message<T, TV>` and
/// `Message<T, TV, TK>` pass their arguments unchanged and record nothing. Used from one thread at a time.
#pragma once

#include "platform/core/CallbackList.hpp"
#include "platform/loop/Time.hpp"

#include <utility>

/// A broadcast point with up to three arguments passed unchanged.
template <class... Args>
requires(sizeof...(Args) <= 3) class Message {
public:
    /// Called at every send.
    using Listener = Engine::Delegate<void(Args...)>;

    /// Adds a listener (duplicates each run).
    void AddListener(Listener callback) { callbacks.Add(std::move(callback)); }
    /// Removes the last equal listener; an absent one is ignored.
    void RemoveListener(const Listener& callback) { callbacks.Remove(callback); }
    /// Calls every listener with the arguments; a failure stops the send and passes to the caller.
    void Send(Args... args) { callbacks.Invoke(std::forward<Args>(args)...); }
    /// Removes every listener.
    void Clear() { callbacks.Clear(); }

private:
    Engine::CallbackList<void(Args...)> callbacks;
};

/// A broadcast point without arguments that records the time of its last send.
template <> class Message<> {
public:
    /// Called at every send.
    using Listener = Engine::Delegate<void()>;

    /// Adds a listener (duplicates each run).
    void AddListener(Listener callback) { callbacks.Add(std::move(callback)); }
    /// Removes the last equal listener; an absent one is ignored.
    void RemoveListener(const Listener& callback) { callbacks.Remove(callback); }
    /// Stamps the time before calling the listeners, so they read this send's time; no listener, no stamp.
    void Send()
    {
        if (callbacks.IsEmpty()) {
            return;
        }
        callTime = Engine::Time::GameTime();
        callbacks.Invoke();
    }
    /// Removes every listener; the last send's time stays.
    void Clear() { callbacks.Clear(); }
    /// Game-clock seconds of the last send that reached a listener; 0 before.
    float LastCallTime() const { return callTime; }

private:
    Engine::CallbackList<void()> callbacks;
    float callTime = 0;
};
