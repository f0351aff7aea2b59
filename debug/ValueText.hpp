/// @namespace Kelvane::ValueText
/// ValueText: how the value watcher writes a value as text, appended to a buffer the caller reuses (so a
/// pass that shows the same kinds of values allocates nothing). Floats use the general format with up to
/// seven significant digits; "Invariant" ones always with a point, the others with the decimal separator
/// of the global C++ locale (the device's culture); vectors always invariant. Any other type uses its own
/// text conversion: an unqualified ToString(value) where one exists, else its fmt formatter, else its stream
/// output.
#pragma once

#include "platform/math/Vector2.hpp"
#include "platform/math/Vector3.hpp"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <concepts>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>

namespace Kelvane::ValueText {

/// Appends "True" or "False".
void AppendBool(std::string& out, bool value);
/// Appends the integer in decimal.
void AppendInt(std::string& out, int value);
/// Appends the number as the watcher shows it.
void AppendFloat(std::string& out, float value);
/// Appends the number with a dot whatever the locale.
void AppendInvariantFloat(std::string& out, float value);
/// "X:0.5 Y:3": invariant axes, no space after a colon, one before each later axis.
void AppendVector(std::string& out, Engine::Vector2 value);
/// Appends the vector as "(x, y, z)".
void AppendVector(std::string& out, Engine::Vector3 value);

template <class T>
concept HasToString = requires(const T& value)
{
    {
        ToString(value)
        } -> std::convertible_to<std::string_view>;
};

template <class T>
concept Streamable = requires(std::ostream& stream, const T& value)
{
    stream << value;
};

/// Appends any watched value by its type.
template <class T> void Append(std::string& out, const T& value)
{
    if constexpr (std::same_as<T, bool>) {
        AppendBool(out, value);
    } else if constexpr (std::same_as<T, int>) {
        AppendInt(out, value);
    } else if constexpr (std::same_as<T, float>) {
        AppendFloat(out, value);
    } else if constexpr (std::same_as<T, Engine::Vector2> || std::same_as<T, Engine::Vector3>) {
        AppendVector(out, value);
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        out.append(std::string_view(value));
    } else if constexpr (HasToString<T>) {
        out.append(std::string_view(ToString(value)));
    } else if constexpr (fmt::is_formattable<T>::value) {
        fmt::format_to(std::back_inserter(out), "{}", value);
    } else if constexpr (Streamable<T>) {
        std::ostringstream stream;
        stream << value;
        out.append(stream.str());
    } else {
        static_assert(sizeof(T) == 0, "the watcher cannot write this type: give it a ToString, a fmt "
                                      "formatter or a stream output operator");
    }
}

} // namespace Kelvane::ValueText
