/// @file
/// Attempt: a guarded action without state of its own. One tryer value decides at each try; when it agrees,
/// the listeners run with the try's arguments and the game-clock time (seconds) is recorded. `Attempt<>`
/// takes no arguments (`Attempt a;` deduces it), `Attempt<T>` one, `Attempt<T, TV>` two. Never logs;
/// failures raised by the tryer or a listener pass to the caller. Used from one thread at a time.
#pragma once

#include "platform/core/CallbackList.hpp"
#include "platform/loop/Time.hpp"
#include "primitives/TryerDelegate.hpp"

#include <utility>

/// A guarded action: one tryer decides, listeners run when it agrees.
template <class... Args>
requires(sizeof...(Args) <= 2) class Attempt {
public:
    /// The tryer's type; for `Attempt<>` it is TryerDelegate.
    using GenericTryerDelegate = Engine::CallbackList<bool(Args...)>;
    /// Called with the try's arguments after the tryer agreed.
    using Listener = Engine::Delegate<void(Args...)>;

    /// Game-clock seconds of the last agreed try; 0 before.
    float LastExecutionTime() const { return lastExecutionTime; }

    /// Replaces the tryer; an empty value removes it, and every later try fails.
    void SetTryer(GenericTryerDelegate newTryer) { tryer = std::move(newTryer); }
    /// Adds a listener (duplicates each run).
    void AddListener(Listener listener) { listeners.Add(std::move(listener)); }
    /// Removes the last equal listener; an absent one is ignored.
    void RemoveListener(const Listener& listener) { listeners.Remove(listener); }

    /// True when the tryer (invoked as a whole: its last callable answers) agrees; false without a tryer.
    bool Try(Args... args)
    {
        if (tryer.IsEmpty() || !tryer.Invoke(args...)) {
            return false;
        }
        if (!listeners.IsEmpty()) {
            listeners.Invoke(args...);
            lastExecutionTime = Engine::Time::GameTime();
        }
        return true;
    }

private:
    GenericTryerDelegate tryer;
    Engine::CallbackList<void(Args...)> listeners;
    float lastExecutionTime = 0;
};
