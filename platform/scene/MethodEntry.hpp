/// @struct Engine::MethodEntry
/// A method that a component type declares callable from scene events (`v.Method("StartGame", ...)`):
/// its name, its one argument type (or none) and a thunk that calls it on a target object. Entries are
/// made while walking the type's Reflect declaration and copied into the event listeners bound to them.
#pragma once

#include "platform/core/Errors.hpp"
#include "platform/core/Object.hpp"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Engine {

struct MethodEntry {
    /// Room for a member function pointer of the common ABIs.
    static constexpr std::size_t MethodBytes = 2 * sizeof(void*);
    /// Calls the stored method on target.
    using Thunk = void (*)(const MethodEntry&, Object& target, void* argument);

    /// The name scene files use.
    std::string name;
    /// The argument's type without reference or const; nullptr for a method without arguments.
    const std::type_info* argument = nullptr;
    /// Calls the stored method.
    Thunk call = nullptr;
    /// The member function pointer's bytes.
    alignas(void*) unsigned char method[MethodBytes] = {};

    /// Calls the method on target; argument points to a value of the argument type (ignored without one).
    void Call(Object& target, void* argumentValue) const { call(*this, target, argumentValue); }

private:
    template <class M> struct Signature;
    template <class C, class R> struct Signature<R (C::*)()> {
        using Argument = void;
    };
    template <class C, class R> struct Signature<R (C::*)() const> {
        using Argument = void;
    };
    template <class C, class R, class A> struct Signature<R (C::*)(A)> {
        using Argument = A;
    };
    template <class C, class R, class A> struct Signature<R (C::*)(A) const> {
        using Argument = A;
    };

    template <class C, class M> static void Invoke(const MethodEntry& self, Object& target, void* argument)
    {
        auto* object = dynamic_cast<C*>(&target);
        if (object == nullptr) {
            throw ArgumentError("Method '" + self.name + "' called on an object of another type");
        }
        M pointer;
        std::memcpy(&pointer, self.method, sizeof(M));
        using A = typename Signature<M>::Argument;
        if constexpr (std::is_void_v<A>) {
            (object->*pointer)();
        } else {
            (object->*pointer)(*static_cast<std::remove_cvref_t<A>*>(argument));
        }
    }

public:
    /// The entry of `pointer`, a member function of C taking zero or one argument.
    template <class C, class M> static MethodEntry Declare(std::string_view name, M pointer)
    {
        static_assert(sizeof(M) <= MethodBytes, "member function pointer larger than the entry's buffer");
        MethodEntry entry;
        entry.name = std::string(name);
        std::memcpy(entry.method, &pointer, sizeof(M));
        entry.call = &Invoke<C, M>;
        using A = typename Signature<M>::Argument;
        if constexpr (!std::is_void_v<A>) {
            entry.argument = &typeid(std::remove_cvref_t<A>);
        }
        return entry;
    }
};

/// The method of that name declared by target's registered type, if any.
std::optional<MethodEntry> FindMethod(Object& target, std::string_view name);

} // namespace Engine
