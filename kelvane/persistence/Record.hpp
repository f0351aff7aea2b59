/// @file
/// What a type needs to be stored by a saver: it implements IData, has a public constructor without
/// arguments, and lists its serialisable fields once, in a member template that serves every form:
///   `template <class V> void Reflect(V& v) { v("coins", coins); v("name", name); }`
/// Storable fields: bool, integers, enumerations, float, double, std::string, Engine::Vector2/Vector3,
/// Engine::Color, std::vector of any of these, and nested types with a Reflect of their own.
#pragma once

#include "kelvane/persistence/IData.hpp"

#include <concepts>

namespace Kelvane {

/// The visitor a Reflect declaration is checked against: it accepts a name and any field.
struct FieldProbe {
    /// Accepts the field and does nothing with it.
    template <class F> void operator()(const char*, F&) {}
};

template <class T>
concept Reflectable = requires(T& value, FieldProbe& probe)
{
    value.Reflect(probe);
};

template <class T>
concept Record = std::derived_from<T, IData> && std::default_initializable<T> && Reflectable<T>;

} // namespace Kelvane
