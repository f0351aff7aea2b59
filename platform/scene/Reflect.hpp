/// @file
/// Field reflection: a component or record type lists its serialised fields once, in a public member
///     `template <class V> void Reflect(V& v) { v("speed", speed); v.Method("Go", &T::Go); }`
/// that serves scene loading, writing, instantiation and error messages. Field types: bool, int, float,
/// double, std::string, enums (by name given an `EnumNames(E)` function), Vector2/3/4, Quaternion (Euler
/// degrees in files), Color, Ref<T>, ResourceName, std::vector of these, records, SceneEvent. `v.Method`
/// names a method of zero or one argument that scene events may call. Every other member is named with
/// `v.Transient("cache", cache)` (run-time state: never stored or copied, it keeps its default), and bases
/// besides the engine's own with `TransientBases<IDragHandler>(v, *this)`: registration checks that the
/// declaration accounts for every byte of the object (ReflectCoverage.hpp), so no member is lost by a
/// forgotten line.
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/math/Vector4.hpp"
#include "platform/scene/MethodEntry.hpp"
#include "platform/scene/SceneEvent.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class FieldVisitor;

/// The name of a packaged resource (a mesh, a material, a text), empty for none; loading refuses a missing
/// one.
struct ResourceName {
    /// The resource's name.
    std::string name;
    /// Equal when the names are.
    bool operator==(const ResourceName&) const = default;
};

/// A loaded value a component cannot work with: the field (a path such as "legs[0].points") and why.
struct FieldProblem {
    /// Where: a path such as "legs[0].points".
    std::string field;
    /// Why the value is refused.
    std::string problem;
};

/// The kinds of field the scene format stores.
enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Ref,
    Resource,
    List,
    Record,
    Event
};

/// The run-time description of one field type; only the members of its kind are set.
struct FieldType {
    /// The field's kind.
    FieldKind kind = FieldKind::Bool;
    /// sizeof and alignof the member.
    std::size_t bytes = 0;
    /// alignof the member.
    std::size_t alignment = 0;
    /// Enum: names indexed by value (may be empty), and the value as an integer.
    std::span<const std::string_view> enumNames = {};
    /// Reads the enum as an integer.
    long long (*getEnum)(const void*) = nullptr;
    /// Sets the enum from an integer.
    void (*setEnum)(void*, long long) = nullptr;
    /// Ref: the target class, and access through Object pointers (set is false when the class differs).
    const std::type_info* refType = nullptr;
    /// Reads the Ref's target.
    Object* (*getRef)(const void*) = nullptr;
    /// Sets the Ref's target; false when the class differs.
    bool (*setRef)(void*, Object*) = nullptr;
    /// List: the element type and the vector's size, resize and element address.
    const FieldType* element = nullptr;
    /// The list's size.
    std::size_t (*size)(const void*) = nullptr;
    /// Resizes the list.
    void (*resize)(void*, std::size_t) = nullptr;
    /// The address of an element.
    void* (*at)(void*, std::size_t) = nullptr;
    /// Record: walks the record's own Reflect; builds (default-initialised) and ends one in given storage.
    void (*reflect)(void*, FieldVisitor&) = nullptr;
    /// Builds a record in storage.
    void* (*construct)(void*) = nullptr;
    /// Ends a record in storage.
    void (*destroy)(void*) = nullptr;
    /// Event: the event behind the field.
    SceneEventBase* (*event)(void*) = nullptr;
};

template <class M> const FieldType& FieldTypeOf();

/// Visits a component's fields and entry points: what a Reflect declaration is given.
class FieldVisitor {
public:
    /// A field of that name.
    template <class M> void operator()(std::string_view name, M& member)
    {
        Field(name, static_cast<void*>(std::addressof(member)), FieldTypeOf<M>());
    }
    /// An entry point of that name (&Type::Method), for scene events.
    template <class M> void Method(std::string_view name, M pointer)
    {
        static_assert(std::is_member_function_pointer_v<M>, "Method takes &Type::Method");
        OnMethod(MethodEntry::Declare<typename MemberClass<M>::Type>(name, pointer));
    }
    /// A member deliberately not stored: loading, writing and instantiation leave it at its default.
    template <class M> void Transient(std::string_view name, const M& member)
    {
        OnTransient(name, std::addressof(member), sizeof(M), alignof(M));
    }

    /// One declared field: its name, address and type.
    virtual void Field(std::string_view name, void* member, const FieldType& type) = 0;
    /// One declared method; most visitors ignore methods.
    virtual void OnMethod(const MethodEntry&) {}
    /// One member or base left out of storage; only the layout check looks at them.
    virtual void OnTransient(std::string_view, const void*, std::size_t, std::size_t) {}

protected:
    FieldVisitor() = default;
    ~FieldVisitor() = default;

private:
    template <class M> struct MemberClass;
    template <class C, class R, class... A> struct MemberClass<R (C::*)(A...)> {
        static_assert(sizeof...(A) <= 1, "a scene event method takes zero or one argument");
        using Type = C;
    };
    template <class C, class R, class... A> struct MemberClass<R (C::*)(A...) const> {
        static_assert(sizeof...(A) <= 1, "a scene event method takes zero or one argument");
        using Type = C;
    };
};

namespace detail {

template <class T> inline constexpr bool IsRef = false;
template <class T> inline constexpr bool IsRef<Ref<T>> = true;
template <class T> inline constexpr bool IsVector = false;
template <class T, class A> inline constexpr bool IsVector<std::vector<T, A>> = true;

template <class T>
concept HasReflect = requires(T& value, FieldVisitor& visitor)
{
    value.Reflect(visitor);
};
template <class E>
concept HasEnumNames = requires(E value)
{
    std::span<const std::string_view>(EnumNames(value));
};

inline FieldType OfKind(FieldKind kind)
{
    FieldType type;
    type.kind = kind;
    return type;
}

template <class M> FieldType MakeFieldType()
{
    if constexpr (std::is_same_v<M, bool>) {
        return OfKind(FieldKind::Bool);
    } else if constexpr (std::is_same_v<M, int>) {
        return OfKind(FieldKind::Int);
    } else if constexpr (std::is_same_v<M, float>) {
        return OfKind(FieldKind::Float);
    } else if constexpr (std::is_same_v<M, double>) {
        return OfKind(FieldKind::Double);
    } else if constexpr (std::is_same_v<M, std::string>) {
        return OfKind(FieldKind::String);
    } else if constexpr (std::is_same_v<M, Vector2>) {
        return OfKind(FieldKind::Vector2);
    } else if constexpr (std::is_same_v<M, Vector3>) {
        return OfKind(FieldKind::Vector3);
    } else if constexpr (std::is_same_v<M, Vector4>) {
        return OfKind(FieldKind::Vector4);
    } else if constexpr (std::is_same_v<M, Quaternion>) {
        return OfKind(FieldKind::Quaternion);
    } else if constexpr (std::is_same_v<M, Color>) {
        return OfKind(FieldKind::Color);
    } else if constexpr (std::is_same_v<M, ResourceName>) {
        return OfKind(FieldKind::Resource);
    } else if constexpr (std::is_enum_v<M>) {
        FieldType type = OfKind(FieldKind::Enum);
        if constexpr (HasEnumNames<M>) {
            static constexpr auto names = EnumNames(M{});
            type.enumNames = std::span<const std::string_view>(names);
        }
        type.getEnum = [](const void* p) { return static_cast<long long>(*static_cast<const M*>(p)); };
        type.setEnum = [](void* p, long long value) { *static_cast<M*>(p) = static_cast<M>(value); };
        return type;
    } else if constexpr (IsRef<M>) {
        using T = std::remove_cvref_t<decltype(*std::declval<M>())>;
        FieldType type = OfKind(FieldKind::Ref);
        type.refType = &typeid(T);
        type.getRef = [](const void* p) -> Object* { return static_cast<const M*>(p)->Get(); };
        type.setRef = [](void* p, Object* object) {
            T* typed = object ? dynamic_cast<T*>(object) : nullptr;
            if (object && !typed) {
                return false;
            }
            *static_cast<M*>(p) = M(typed);
            return true;
        };
        return type;
    } else if constexpr (IsVector<M>) {
        using E = typename M::value_type;
        static_assert(!std::is_same_v<E, bool>,
                      "std::vector<bool> cannot be reflected: use std::vector<int>");
        FieldType type = OfKind(FieldKind::List);
        type.element = &FieldTypeOf<E>();
        type.size = [](const void* p) { return static_cast<const M*>(p)->size(); };
        type.resize = [](void* p, std::size_t n) { static_cast<M*>(p)->resize(n); };
        type.at = [](void* p, std::size_t i) -> void* { return std::addressof((*static_cast<M*>(p))[i]); };
        return type;
    } else if constexpr (std::is_base_of_v<SceneEventBase, M>) {
        FieldType type = OfKind(FieldKind::Event);
        type.event = [](void* p) -> SceneEventBase* { return static_cast<M*>(p); };
        return type;
    } else if constexpr (HasReflect<M>) {
        FieldType type = OfKind(FieldKind::Record);
        type.reflect = [](void* p, FieldVisitor& visitor) { static_cast<M*>(p)->Reflect(visitor); };
        if constexpr (std::is_default_constructible_v<M>) {
            // Default-initialised, not value-initialised: padding keeps what the storage held.
            type.construct = [](void* storage) -> void* { return ::new (storage) M; };
            type.destroy = [](void* p) { static_cast<M*>(p)->~M(); };
        }
        return type;
    } else {
        static_assert(sizeof(M) == 0, "this field type cannot be reflected: see platform/scene/Reflect.hpp");
    }
}

} // namespace detail

/// Lists bases besides Component and Behaviour that hold nothing to store (interfaces), for the layout
/// check: `TransientBases<IDragHandler, IPointerUpHandler>(v, *this);` inside Reflect.
template <class... Bases, class Visitor, class Self> void TransientBases(Visitor& v, const Self& self)
{
    (v.Transient("a base class", static_cast<const Bases&>(self)), ...);
}

/// The description of M, made once per type.
template <class M> const FieldType& FieldTypeOf()
{
    static const FieldType type = [] {
        FieldType made = detail::MakeFieldType<M>();
        made.bytes = sizeof(M);
        made.alignment = alignof(M);
        return made;
    }();
    return type;
}

} // namespace Engine
