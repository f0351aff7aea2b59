/// @file
/// The check that a Reflect declaration accounts for every member, so that none is dropped silently when
/// a template is copied or a file written. C++ cannot list a class's members, so the check reads the
/// layout instead: it builds a default instance, walks its Reflect (fields, v.Transient members and bases)
/// and takes each listed member's byte range from its address. Every byte past the engine base's data
/// (Component or Behaviour, whose state the engine copies itself) must then lie in a listed member or be
/// padding, and padding is checked two ways: (1) the compiler places each member at the first offset its
/// alignment allows after the one before, so a stretch longer than the next listed member's alignment needs
/// holds a member; (2) a member small enough to hide in what looks like padding is caught by building the
/// instance twice, in storage filled with 0x00 and with 0xFF: a byte the constructor writes is no padding.
/// What escapes is a member the constructor leaves unset that also fits in padding. Records reached through
/// fields are checked the same way, from offset 0.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/scene/Reflect.hpp"

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

namespace detail {

/// What the check needs of one class: its size and alignment, and a default instance to walk. `reflect`
/// lists the engine base's data too, as one transient stretch.
struct CoverageShape {
    std::size_t size;
    std::size_t align;
    void* (*construct)(void* storage);
    void (*reflect)(void* object, FieldVisitor& visitor);
    void (*destroy)(void* object);
};

std::string UnlistedMembers(std::string_view typeName, const CoverageShape& shape);

/// Where the data of Base ends inside a derived object: a byte declared right after it lands there, since
/// a derived class reuses its base's tail padding.
template <class Base> std::size_t DataEnd()
{
    struct Probe final : Base {
        unsigned char end = 0;
    };
    static const std::size_t end = [] {
        Probe probe;
        return static_cast<std::size_t>(
            reinterpret_cast<const unsigned char*>(&probe.end) -
            reinterpret_cast<const unsigned char*>(static_cast<const Base*>(&probe)));
    }();
    return end;
}

} // namespace detail

/// One line naming the type and the first stretch of bytes no Reflect entry accounts for; empty when none.
template <class T> std::string UnlistedMembers(std::string_view typeName)
{
    static_assert(std::is_base_of_v<Component, T>, "the layout check takes a component type");
    using Base = std::conditional_t<std::is_base_of_v<Behaviour, T>, Behaviour, Component>;
    return detail::UnlistedMembers(
        typeName, {sizeof(T), alignof(T), [](void* storage) -> void* { return ::new (storage) T; },
                   [](void* object, FieldVisitor& visitor) {
                       T& instance = *static_cast<T*>(object);
                       visitor.OnTransient(std::is_same_v<Base, Behaviour> ? "Behaviour" : "Component",
                                           static_cast<const Base*>(&instance), detail::DataEnd<Base>(),
                                           alignof(Base));
                       instance.Reflect(visitor);
                   },
                   [](void* object) { static_cast<T*>(object)->~T(); }});
}

} // namespace Engine
