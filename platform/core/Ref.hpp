/// @class Engine::Ref
/// Ref<T>: a weak handle to an engine object. It does not own; `explicit operator bool` is the live test
/// (false when empty or when the object has been destroyed), and `->` on a missing object throws
/// NullReferenceError. Copying is three words; the live test is one array lookup.
#pragma once

#include "platform/core/Errors.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/TypeName.hpp"

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace Engine {

template <class T> class Ref {
public:
    Ref() = default;
    /// An empty reference.
    Ref(std::nullptr_t) {}
    /// A reference to the object (null gives an empty one).
    Ref(T* object) : object_(object)
    {
        if (object_) {
            slot_ = ObjectSlots::SlotOf(*object_);
            generation_ = ObjectSlots::Generation(slot_);
        }
    }
    /// A reference to the object.
    Ref(T& object) : Ref(&object) {}
    /// A reference to a derived class's object.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The live test.
    explicit operator bool() const { return object_ && ObjectSlots::IsLive(slot_, generation_); }
    /// The object, or nullptr when missing.
    T* Get() const { return *this ? object_ : nullptr; }
    /// The object; throws NullReferenceError when missing.
    T& operator*() const { return Checked(); }
    /// The object; an empty or dead reference throws NullReferenceError.
    T* operator->() const { return &Checked(); }

    /// Missing handles are equal to each other and to nullptr, whatever they once pointed at.
    template <class U> bool operator==(const Ref<U>& other) const
    {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    /// True when empty or the object is destroyed.
    bool operator==(std::nullptr_t) const { return !*this; }
    /// True when it refers to that object.
    bool operator==(const T* other) const { return Get() == other; }

private:
    T& Checked() const
    {
        if (!*this) {
            throw NullReferenceError(object_ ? "The object of type '" + DemangledName(typeid(T).name()) +
                                                   "' has been destroyed but is still being accessed."
                                             : "The reference to a '" + DemangledName(typeid(T).name()) +
                                                   "' is not set.");
        }
        return *object_;
    }

    T* object_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

/// The live test for a raw pointer that may dangle is impossible; give code a Ref instead.
template <class T> bool IsLive(const Ref<T>& ref)
{
    return static_cast<bool>(ref);
}

} // namespace Engine
