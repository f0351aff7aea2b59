/// @file
/// Value<T>: an observable value holder. It keeps the current and the previous value, lets an optional
/// filter rewrite every incoming value, and calls its change listeners when a set changes the value.
/// "Empty" is the null state of pointer-like and optional types (raw and smart pointers, Engine::Ref,
/// delegates, std::optional); other types are never empty. Equality is T's own operator==, and identity
/// (never equal to another copy) where T has none. Used from one thread at a time.
#pragma once

#include "platform/core/CallbackList.hpp"

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace Kelvane::ValueDetail {

template <class T> inline constexpr bool IsOptional = false;
template <class T> inline constexpr bool IsOptional<std::optional<T>> = true;

/// Pointers, and classes that test as a boolean and compare with nullptr (a text compares with nullptr too,
/// but has no null state).
template <class T>
concept Nullable = std::is_pointer_v<T> || std::is_member_pointer_v<T> || std::is_null_pointer_v<T> ||
    requires(const T& value)
{
    static_cast<bool>(value);
    value == nullptr;
};

template <class T> bool IsEmpty(const T& value)
{
    if constexpr (IsOptional<T>) {
        return !value.has_value();
    } else if constexpr (Nullable<T>) {
        return value == nullptr;
    } else {
        return false;
    }
}

template <class T> bool AreEqual(const T& value, const T& other)
{
    if constexpr (std::equality_comparable<T>) {
        return value == other;
    } else {
        return std::addressof(value) == std::addressof(other);
    }
}

} // namespace Kelvane::ValueDetail

/// An observable value with an optional filter and change listeners.
template <class T> class Value {
public:
    /// Rewrites an incoming value: (previousValue, newValue) -> the value to store.
    using Filter = Engine::Delegate<T(T, T)>;
    /// Called with the new value after a change.
    using Listener = Engine::Delegate<void(T)>;

    /// Current and previous value are T's default value.
    Value() : currentValue(), previousValue() {}
    /// Current and previous value are initialValue; nobody is notified.
    explicit Value(T initialValue) : currentValue(std::move(initialValue)), previousValue(currentValue) {}

    /// The stored value.
    const T& CurrentValue() const { return currentValue; }
    /// The stored value (the same as CurrentValue).
    const T& Get() const { return currentValue; }
    /// The value before the last store (by any of the Set forms).
    const T& PreviousValue() const { return previousValue; }
    /// The value before the last store (the same as PreviousValue).
    const T& GetPreviousValue() const { return previousValue; }

    /// Adds a change listener (duplicates each run).
    void AddChangeListener(Listener callback) { set.Add(std::move(callback)); }
    /// Removes the last equal change listener; an absent one is ignored.
    void RemoveChangeListener(const Listener& callback) { set.Remove(callback); }
    /// Replaces the filter; an empty value removes it.
    void SetFilter(Filter newFilter) { filter = std::move(newFilter); }

    /// Stores and notifies the change listeners only when the stored value differs from the previous one.
    void Set(T value)
    {
        Store(std::move(value));
        if (!set.IsEmpty() && Changed()) {
            set.Invoke(currentValue);
        }
    }
    /// Stores and notifies the change listeners, changed or not.
    void SetAndForceUpdate(T value)
    {
        Store(std::move(value));
        set.Invoke(currentValue);
    }
    /// Stores without notifying anybody.
    void SetAndDontUpdate(T value) { Store(std::move(value)); }

    /// Whether the current value equals value; always false while the current value is empty.
    bool Is(const T& value) const
    {
        return !Kelvane::ValueDetail::IsEmpty(currentValue) &&
               Kelvane::ValueDetail::AreEqual(currentValue, value);
    }

private:
    /// A failure raised by the filter leaves the unfiltered value stored, as the steps before it ran.
    void Store(T value)
    {
        previousValue = std::move(currentValue);
        currentValue = value;
        if (filter) {
            currentValue = filter(previousValue, std::move(value));
        }
    }

    bool Changed() const
    {
        if (Kelvane::ValueDetail::IsEmpty(previousValue)) {
            return !Kelvane::ValueDetail::IsEmpty(currentValue);
        }
        return !Kelvane::ValueDetail::AreEqual(previousValue, currentValue);
    }

    Engine::CallbackList<void(T)> set;
    Filter filter;
    T currentValue;
    T previousValue;
};
