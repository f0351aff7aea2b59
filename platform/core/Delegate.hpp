/// @class Engine::Delegate
/// A callable with an identity, the member type of callback lists. Two delegates are equal when they call
/// the same free function, the same member function on the same object, or come from one construction
/// from a lambda or functor (copies share that identity; separately made delegates never compare equal).
/// Free and member functions are stored inline without allocation; a functor lives in one shared heap block
/// owned by every copy, so a mutable functor's state is shared by the copies. Calling is one indirect call,
/// plus the member function pointer's own call for a member function held at run time (Bind names the
/// member function at compile time and saves that second call).
#pragma once

#include "platform/core/Errors.hpp"

#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

template <class Sig> class Delegate;

template <class Sig> class CallbackList;

namespace detail {
template <class T> inline constexpr bool IsCallbackList = false;
template <class Sig> inline constexpr bool IsCallbackList<CallbackList<Sig>> = true;
} // namespace detail

/// One callable: a free function, a member function on an object, or a small functor, with no allocation.
template <class R, class... Args> class Delegate<R(Args...)> {
    // Sized for a member function pointer of the common ABIs (pointer plus this-adjustment).
    static constexpr std::size_t MethodBytes = 2 * sizeof(void*);
    using Thunk = R (*)(const Delegate&, Args&&...);

    // A callback list is callable but must not turn into one frozen, opaque member (`list += other`).
    template <class F>
    static constexpr bool IsFunctor =
        !std::is_same_v<std::remove_cvref_t<F>, Delegate> &&
        !detail::IsCallbackList<std::remove_cvref_t<F>> &&
        !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
        !std::is_function_v<std::remove_reference_t<F>> && !std::is_pointer_v<std::remove_cvref_t<F>> &&
        std::is_invocable_r_v<R, std::decay_t<F>&, Args...>;

public:
    /// The call signature.
    using Signature = R(Args...);

    /// An empty delegate: false in a boolean test, throws NullReferenceError when called.
    Delegate() = default;
    /// An empty delegate.
    Delegate(std::nullptr_t) {}

    /// A free function; a null pointer gives an empty delegate.
    Delegate(R (*function)(Args...))
    {
        if (function != nullptr) {
            StoreMethod(function);
            thunk_ = &CallFunction;
        }
    }

    /// A member function on an object (not owned: it must outlive every call); identity = (object, method).
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, T*, Args...>
    Delegate(T* object, M method)
    {
        if (object == nullptr || method == nullptr) {
            throw ArgumentError("Delegate needs a live object and a method");
        }
        static_assert(sizeof(M) <= MethodBytes, "member function pointer larger than the delegate's buffer");
        StoreMethod(method);
        target_ = const_cast<void*>(static_cast<const void*>(object));
        thunk_ = &CallMethod<T, M>;
    }

    /// A member function named at compile time, on an object (not owned, as above): the call goes straight
    /// to the method, one indirect call in all where a member function pointer held at run time costs two.
    /// Equal to Delegate(object, Method), so either form removes the other.
    template <auto Method, class T>
    requires std::is_member_function_pointer_v<decltype(Method)> &&
        std::is_invocable_r_v<R, decltype(Method), T*, Args...>
    static Delegate Bind(T* object)
    {
        static_assert(Method != nullptr, "Bind needs a member function");
        if (object == nullptr) {
            throw ArgumentError("Delegate needs a live object and a method");
        }
        static_assert(sizeof(Method) <= MethodBytes,
                      "member function pointer larger than the delegate's buffer");
        Delegate bound;
        bound.StoreMethod(Method);
        bound.target_ = const_cast<void*>(static_cast<const void*>(object));
        bound.thunk_ = &CallBound<T, Method>;
        return bound;
    }

    /// Any other callable (lambda, functor), copied into a new identity shared by copies of this delegate.
    // IsFunctor refuses a Delegate, so the copy and move constructors are never hidden.
    template <class F>
    requires IsFunctor<F> Delegate(F&& functor) // NOLINT(bugprone-forwarding-reference-overload)
    {
        using Stored = std::decay_t<F>;
        auto block = std::make_shared<Stored>(std::forward<F>(functor));
        target_ = block.get();
        owner_ = std::move(block);
        thunk_ = &CallFunctor<Stored>;
    }

    /// True when the delegate holds a callable.
    explicit operator bool() const { return thunk_ != nullptr; }

    /// Calls it; an empty delegate throws NullReferenceError.
    R operator()(Args... args) const
    {
        if (thunk_ == nullptr) {
            throw NullReferenceError("Delegate is empty");
        }
        return thunk_(*this, std::forward<Args>(args)...);
    }

    /// Same identity (empty delegates are equal to each other). The thunk is left out so that a member
    /// function bound at compile time equals the same one held as a pointer: the target and the stored
    /// function tell every kind apart (a free function has no target, a functor no stored function).
    friend bool operator==(const Delegate& a, const Delegate& b)
    {
        return a.target_ == b.target_ && std::memcmp(a.method_, b.method_, MethodBytes) == 0;
    }

private:
    template <class M> void StoreMethod(M method) { std::memcpy(method_, &method, sizeof(M)); }

    template <class M> M LoadMethod() const
    {
        M method;
        std::memcpy(&method, method_, sizeof(M));
        return method;
    }

    static R CallFunction(const Delegate& self, Args&&... args)
    {
        return self.LoadMethod<R (*)(Args...)>()(std::forward<Args>(args)...);
    }

    template <class T, class M> static R CallMethod(const Delegate& self, Args&&... args)
    {
        if constexpr (std::is_void_v<R>) {
            std::invoke(self.LoadMethod<M>(), static_cast<T*>(self.target_), std::forward<Args>(args)...);
        } else {
            return std::invoke(self.LoadMethod<M>(), static_cast<T*>(self.target_),
                               std::forward<Args>(args)...);
        }
    }

    template <class T, auto Method> static R CallBound(const Delegate& self, Args&&... args)
    {
        if constexpr (std::is_void_v<R>) {
            std::invoke(Method, static_cast<T*>(self.target_), std::forward<Args>(args)...);
        } else {
            return std::invoke(Method, static_cast<T*>(self.target_), std::forward<Args>(args)...);
        }
    }

    template <class F> static R CallFunctor(const Delegate& self, Args&&... args)
    {
        if constexpr (std::is_void_v<R>) {
            std::invoke(*static_cast<F*>(self.target_), std::forward<Args>(args)...);
        } else {
            return std::invoke(*static_cast<F*>(self.target_), std::forward<Args>(args)...);
        }
    }

    Thunk thunk_ = nullptr;
    // The object of a member function, or the functor's block; null for free functions.
    void* target_ = nullptr;
    // Bytes of the function or member function pointer; zero-filled so unused bytes compare equal.
    alignas(void*) unsigned char method_[MethodBytes] = {};
    std::shared_ptr<void> owner_;
};

} // namespace Engine
