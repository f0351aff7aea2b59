/// @struct Engine::Color
/// A linear RGBA colour of 32-bit floats, each channel nominally 0..1 (alpha 1 is opaque).
/// Plain value type; arithmetic is per channel and does not clamp; equality is exact.
#pragma once

#include "platform/math/Mathf.hpp"

namespace Engine {

// Holds four float channels and combines them by value, so each operator or blend returns a new
// colour and leaves its inputs alone. Alpha goes through the same arithmetic as the other
// channels, and results may leave 0..1. Code that needs displayable values has to clamp them
// itself.
struct Color {
    /// Red, 0 to 1.
    float r = 0.0f;
    /// Green, 0 to 1.
    float g = 0.0f;
    /// Blue, 0 to 1.
    float b = 0.0f;
    /// Opacity, 0 (clear) to 1.
    float a = 0.0f;

    // Leaves alpha at 0, so a default colour equals Clear(), not Black(), whose alpha is 1.
    constexpr Color() = default;
    /// A colour from its channels, opaque unless a is given.
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    ///@{
    /// Named opaque colours.
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f}; }
    static constexpr Color Grey() { return Gray(); }
    ///@}
    /// Transparent black.
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    /// The colour at t between x and y, t not clamped.
    static constexpr Color LerpUnclamped(Color x, Color y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    /// Blends every channel, alpha included, with t clamped to 0..1.
    static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
};

///@{
/// Channel-wise arithmetic.
constexpr Color operator+(Color x, Color y)
{
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y)
{
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(Color x, Color y)
{
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// Scales alpha with the rest, so White() * 0.5f is half transparent as well as grey.
constexpr Color operator*(Color c, float s)
{
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, Color c)
{
    return c * s;
}
constexpr Color operator/(Color c, float s)
{
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
///@}
/// Equal channel by channel.
constexpr bool operator==(Color x, Color y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
/// Not equal channel by channel.
constexpr bool operator!=(Color x, Color y)
{
    return !(x == y);
}

} // namespace Engine
