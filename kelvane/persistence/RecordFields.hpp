/// @namespace Kelvane::RecordFields
/// The kinds of field a record may hold, shared by the writer and the reader of records. Composite
/// fields (nested records and the engine's small value types) list their members through one function,
/// so both directions walk exactly the same names.
#pragma once

#include "kelvane/persistence/Record.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/math/Vector3.hpp"

#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

namespace Kelvane::RecordFields {

template <class F>
concept Integer =
    std::integral<F> && !std::same_as<F, bool> && !std::same_as<F, char> && !std::same_as<F, wchar_t> &&
    !std::same_as<F, char8_t> && !std::same_as<F, char16_t> && !std::same_as<F, char32_t>;

template <class F>
concept Enumeration = std::is_enum_v<F>;

template <class F>
concept Floating = std::same_as<F, float> || std::same_as<F, double>;

template <class F>
concept EngineValue =
    std::same_as<F, Engine::Vector2> || std::same_as<F, Engine::Vector3> || std::same_as<F, Engine::Color>;

template <class F>
concept Composite = Reflectable<F> || EngineValue<F>;

template <class F> struct IsVector : std::false_type {
};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {
};

template <class F>
concept Sequence = IsVector<F>::value;

/// Hands every member of a composite field to the visitor, by name.
template <Composite F, class V> void VisitMembers(F& value, V& visitor)
{
    if constexpr (Reflectable<F>) {
        value.Reflect(visitor);
    } else if constexpr (std::same_as<F, Engine::Color>) {
        visitor("r", value.r);
        visitor("g", value.g);
        visitor("b", value.b);
        visitor("a", value.a);
    } else {
        visitor("x", value.x);
        visitor("y", value.y);
        if constexpr (std::same_as<F, Engine::Vector3>) {
            visitor("z", value.z);
        }
    }
}

/// A field's location inside its record ("stats.best", "scores[2]"), spelt out only for a message.
struct FieldPath {
    /// The enclosing field; null at the top of the record.
    const FieldPath* parent = nullptr;
    /// The member name; null for a list element.
    const char* name = nullptr;
    /// The list index when name is null.
    std::size_t index = 0;

    /// The path as written in messages: "stats.best", "scores[2]".
    std::string ToString() const
    {
        std::string text = parent ? parent->ToString() : std::string();
        if (name) {
            if (!text.empty()) {
                text += '.';
            }
            text += name;
        } else {
            text += '[' + std::to_string(index) + ']';
        }
        return text;
    }
};

} // namespace Kelvane::RecordFields
