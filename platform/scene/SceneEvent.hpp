/// @class Engine::SceneEvent
/// SceneEvent<Args...>: an event of zero or one argument. Persistent listeners come from scene data (a
/// target and a method declared with `v.Method`; a method without arguments may listen to a one-argument
/// event) and are copied by instantiation; run-time listeners are delegates added by code. Invoke calls
/// persistent, then run-time listeners, each list as it stood when the call began; a throwing listener
/// stops the call and the failure goes to the caller; a destroyed persistent target is skipped.
#pragma once

#include "platform/core/CallbackList.hpp"
#include "platform/core/Ref.hpp"
#include "platform/scene/MethodEntry.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Engine {

/// What scene loading, writing and instantiation see of any SceneEvent.
class SceneEventBase {
public:
    virtual ~SceneEventBase() = default;
    /// Persistent listeners (bound in the scene data).
    virtual int PersistentListenerCount() const = 0;
    /// The object of the persistent listener at index.
    virtual Ref<Object> GetPersistentTarget(int index) const = 0;
    /// The method name of the persistent listener at index.
    virtual const std::string& GetPersistentMethodName(int index) const = 0;
    /// Binds target's declared method; false (nothing added) when missing or not fitting this event.
    virtual bool AddPersistentListener(Ref<Object> target, std::string_view method) = 0;
    /// Removes the persistent listeners.
    virtual void RemoveAllPersistentListeners() = 0;
};

template <class... Args> class SceneEvent : public SceneEventBase {
    static_assert(sizeof...(Args) <= 1, "a scene event has zero or one argument");

public:
    /// A run-time listener.
    using Listener = Delegate<void(Args...)>;

    /// Run-time listeners, with the callback-list rules (duplicates run once each, last equal removed).
    void AddListener(Listener listener) { runtime_.Add(std::move(listener)); }
    /// Removes the last equal run-time listener; an absent one is ignored.
    void RemoveListener(const Listener& listener) { runtime_.Remove(listener); }
    /// Removes the run-time listeners only; persistent ones belong to the scene data.
    void RemoveAllListeners() { runtime_.Clear(); }
    /// Run-time listeners.
    int ListenerCount() const { return static_cast<int>(runtime_.Count()); }

    /// Calls the persistent listeners (those whose object is still live), then the run-time ones, in order.
    void Invoke(Args... args) const
    {
        const auto persistent = persistent_;
        const CallbackList<void(Args...)> runtime = runtime_;
        if (persistent) {
            for (const Persistent& listener : *persistent) {
                if (Object* target = listener.target.Get()) {
                    listener.entry.Call(*target, ArgumentPointer(args...));
                }
            }
        }
        runtime.Invoke(args...);
    }

    /// Persistent listeners (bound in the scene data).
    int PersistentListenerCount() const override
    {
        return persistent_ ? static_cast<int>(persistent_->size()) : 0;
    }
    /// The object of the persistent listener at index.
    Ref<Object> GetPersistentTarget(int index) const override { return At(index).target; }
    /// The method name of the persistent listener at index.
    const std::string& GetPersistentMethodName(int index) const override { return At(index).entry.name; }
    /// Binds target's declared method; false (nothing added) when missing or not fitting this event.
    bool AddPersistentListener(Ref<Object> target, std::string_view method) override
    {
        Object* object = target.Get();
        if (object == nullptr) {
            return false;
        }
        std::optional<MethodEntry> entry = FindMethod(*object, method);
        if (!entry || !Fits(*entry)) {
            return false;
        }
        auto next = persistent_ ? std::make_shared<std::vector<Persistent>>(*persistent_)
                                : std::make_shared<std::vector<Persistent>>();
        next->push_back({target, std::move(*entry)});
        persistent_ = std::move(next);
        return true;
    }
    /// Removes the persistent listeners.
    void RemoveAllPersistentListeners() override { persistent_.reset(); }

private:
    struct Persistent {
        Ref<Object> target;
        MethodEntry entry;
    };

    const Persistent& At(int index) const
    {
        if (index < 0 || index >= PersistentListenerCount()) {
            throw ArgumentError("No persistent listener " + std::to_string(index) + " on this event");
        }
        return (*persistent_)[static_cast<std::size_t>(index)];
    }

    static bool Fits(const MethodEntry& entry)
    {
        if (entry.argument == nullptr) {
            return true;
        }
        if constexpr (sizeof...(Args) == 1) {
            return *entry.argument ==
                   typeid(std::remove_cvref_t<std::tuple_element_t<0, std::tuple<Args...>>>);
        } else {
            return false;
        }
    }

    template <class... A> static void* ArgumentPointer(A&... args)
    {
        void* pointer = nullptr;
        ((pointer = const_cast<void*>(static_cast<const void*>(std::addressof(args)))), ...);
        return pointer;
    }

    /// Immutable once installed, so an invocation keeps walking the list it started with.
    std::shared_ptr<const std::vector<Persistent>> persistent_;
    CallbackList<void(Args...)> runtime_;
};

} // namespace Engine
